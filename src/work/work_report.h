#pragma once

#include "run/run_context.h"

namespace qvx {

/// The "Code Work Analysis" report between an ancestor and a latest work
/// file, with the program banner and closing rule when `banner` is set.
void ExtractWork(const char* ancestor, const char* latest, RunContext* ctx,
                 int banner);

}  // namespace qvx
