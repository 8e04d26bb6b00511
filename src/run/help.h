#pragma once

#include "run/run_context.h"

namespace qvx {

/// The banner, then the short syntax screen.
void ShowSyntax(RunContext* ctx);

/// The long help of -h, with the current settings.
void ShowHelp(RunContext* ctx);

}  // namespace qvx
