#pragma once

// The interactive notice query of -q.

#include <cstdio>

#include "run/run_context.h"

namespace qvx {

/// Prints the prompt, flushes it, and reads one white-space delimited word
/// from `input`; only its first character counts: 'N' or 'n' is no (0),
/// anything else yes (1). At the end of the input the previous answer is
/// given again (`*last`, which the caller starts at 1); `*last` is updated.
int GetAnswer(RunContext* ctx, std::FILE* input, int* last);

/// Asks for every notice in its group, showing its current state, sets or
/// clears its bit in NoticeBits, and finally prints the resulting QVXNOTICE
/// value and how to set it. Reads `input`; never blocks or loops once the
/// input ends. Stops asking once the report can no longer be written.
void QuerySetup(RunContext* ctx, std::FILE* input);

}  // namespace qvx
