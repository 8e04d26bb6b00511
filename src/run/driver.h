#pragma once

#include <sys/stat.h>

#include "run/run_context.h"
#include "scan/line_reader.h"

namespace qvx {

/// One whole run over the command line; returns the exit status.
int RunMain(int argc, char** argv, RunContext* ctx);

/// Counts the kind of a file by the text after the last '.' of its name.
void WhichFile(const char* name, RunContext* ctx);

/// Reports a file that could not be read to its end.
void ReportReadError(const LineReader& reader, const char* name,
                     RunContext* ctx);

/// Analyses and reports one open file in report mode, then adds it to the
/// run totals and resets the per-file state. `status` is the open file's
/// status when the caller has it (its type is 0 when it is unknown).
void AnalyseFile(int fd, const char* name, RunContext* ctx,
                 const struct stat* status = nullptr);

}  // namespace qvx
