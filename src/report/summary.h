#pragma once

#include "run/run_context.h"

namespace qvx {

/// The function summary of the current file (with complexity under -c).
void ShowFunctionSummary(RunContext* ctx);
/// The function summary of the run, with the run-wide extremes.
void TShowFunctionSummary(RunContext* ctx);
/// The memory allocation block of -a.
void ShowMemorySummary(RunContext* ctx);
/// The file-kind counts at the end of a run over several files.
void ShowFileSummary(RunContext* ctx);

}  // namespace qvx
