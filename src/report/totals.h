#pragma once

#include "run/run_context.h"

namespace qvx {

/// Adds the current file's counters to the run totals.
void AddTotal(RunContext* ctx);

/// Clears the per-file state for the next file. Keeps the totals, the
/// run-wide extremes, the file kinds and the texts and flags carried from
/// one file to the next.
void ResetState(RunContext* ctx);

/// Copies the run totals into the per-file counters so the same reports
/// print them, and counts the run's files.
void SetTotal(RunContext* ctx);

/// Adds the run totals and file-kind counts of `part` (a context that
/// analysed some files apart) to those of `run`.
void MergeTotals(const RunContext& part, RunContext* run);

}  // namespace qvx
