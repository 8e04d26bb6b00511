#pragma once

#include <string>
#include <vector>

#include "run/run_context.h"

namespace qvx {

/// One input of the file loop: its name and FileCount as the serial loop
/// would have it when the file is analysed.
struct FileTask {
  std::string name;
  long file_count;
};

/// The number of workers for the file loop: QVXJOBS when it is a positive
/// number, else the processors this process may run on.
int WorkerCount(const RunContext* ctx);

/// Analyses `tasks` in report mode, in order: opens each file, reports a
/// file that cannot be opened, analyses and reports the others.
void SerialFileLoop(const std::vector<FileTask>& tasks, RunContext* ctx);

/// The same with `workers` threads. Each file is first analysed apart from
/// a neutral carried state; a file whose analysis read what an earlier
/// file leaves behind is analysed again, in order, with the real state.
/// Output, totals and carried state are those of SerialFileLoop.
void ParallelFileLoop(const std::vector<FileTask>& tasks, int workers,
                      RunContext* ctx);

}  // namespace qvx
