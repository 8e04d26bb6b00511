#pragma once

#include "run/run_context.h"

namespace qvx {

/// Takes the class name that starts at or after position p of `text`,
/// counts the class and prints its report line. When the name is not on
/// this line, sets ClassNamePending so the next lines are tried.
void GetClassname(const char* text, long p, RunContext* ctx);

/// The class report line of -i (and of -t for a template class).
void EmitClassName(const char* text, RunContext* ctx);

}  // namespace qvx
