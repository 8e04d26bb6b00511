#pragma once

#include <optional>

#include "run/run_context.h"

namespace qvx {

/// Reads a number as atoi does (leading white space, an optional sign, the
/// digits), saturating at the limits of a 32-bit int.
int ReadNumber(const char* text);

/// Applies the environment and the command line to `ctx`. Returns nothing
/// when the run is to go on to the file loop, or the exit status when it
/// ends here (help, query, work extraction, usage errors).
std::optional<int> SetUpParams(int argc, char** argv, RunContext* ctx);

/// The index of the first file argument: the first word after the program
/// name that does not begin with '-', or argc.
int FirstFileArgument(int argc, char** argv);

}  // namespace qvx
