#pragma once

#include "run/run_context.h"

namespace qvx {

/// The block of line counts, keyword counts and percentages of -v, for the
/// current file (or the run, after SetTotal).
void ShowVerbose(RunContext* ctx);

}  // namespace qvx
