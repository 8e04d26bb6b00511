#pragma once

#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "run/run_context.h"

namespace qvx {

/// The dated work-file name for local time `now`: "kv", month and day,
/// the century, ".", the year of the century (kv010520.5 for 5 Jan 2005).
std::string WorkFileName(std::time_t now);

/// Creates this run's dated work file in the current directory and writes
/// its header. Returns null (after reporting why) when it cannot.
std::FILE* CreateWorkFile(RunContext* ctx);

/// Appends the work record of the file just analysed.
void WriteWorkRecord(const char* name, RunContext* ctx);

/// Appends records written elsewhere (by a file analysed apart).
void WriteWorkText(std::string_view text, RunContext* ctx);

/// Flushes and closes the work file, if open, reporting a failure once.
/// False when any write to it has failed.
bool CloseWorkFile(RunContext* ctx);

/// The end-of-run work steps of -w and -W: closes the work file, then
/// copies it to workfile.dat (-w) or reports the differential against
/// workfile.dat (-W). Returns false when a write or the copy failed.
bool CompleteWorkFile(RunContext* ctx);

/// Copies `source` to `destination`; the bytes copied, or -1 (reported).
long CopyFile(const char* destination, const char* source, RunContext* ctx);

}  // namespace qvx
