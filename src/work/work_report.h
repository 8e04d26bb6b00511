#pragma once

#include "run/run_context.h"
#include "work/llist.h"

namespace qvx {

/// The "Code Work Analysis" report between an ancestor and a latest work
/// file, with the program banner and closing rule when `banner` is set.
/// Releases AncestorWork and LatestWork before it returns.
void ExtractWork(const char* ancestor, const char* latest, RunContext* ctx,
                 int banner);

/// Prints one difference line: state label, the six numbers, the name.
void DiffDataShow(const FileData& record, RunContext* ctx);

}  // namespace qvx
