#pragma once

#include "run/run_context.h"

namespace qvx {

/// Builds the bars and the title line of the listing. Returns false, after
/// printing why, when the title is longer than the line length.
bool SetBars(RunContext* ctx);

/// Prints the paginated listing of the open file `fd` named `name`.
void PrintCode(int fd, const char* name, RunContext* ctx);

}  // namespace qvx
