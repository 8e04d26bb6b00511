#pragma once

#include <cstdio>

#include "run/run_context.h"

namespace qvx {

/// Reads one white-space delimited answer from `input` after printing the
/// prompt; 'N' or 'n' is no (0), anything else yes (1). At the end of the
/// input the previous answer is given again (`*last`, yes at first).
int GetAnswer(RunContext* ctx, std::FILE* input, int* last);

/// The interactive notice query of -q: asks for every notice, then prints
/// the resulting QVXNOTICE value. Reads `input`; never blocks once it ends.
void QuerySetup(RunContext* ctx, std::FILE* input);

}  // namespace qvx
