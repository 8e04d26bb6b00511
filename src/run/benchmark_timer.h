#pragma once

#include <sys/times.h>

#include "run/run_context.h"

namespace qvx {

/// The process timer of -b.
struct ProcessTimer {
  long TicksPerSecond = 0;
  clock_t StartTicks = 0;
  clock_t EndTicks = 0;
  double UserSeconds = 0;
  double SystemSeconds = 0;
  double ElapsedSeconds = 0;
  double WaitSeconds = 0;
  struct tms StartTimes {};
  struct tms EndTimes {};
};

enum TimerMode { TimerStart = 0, TimerStop = 1, TimerReport = 2 };

/// Starts, stops or reports the timer.
void CPUTimer(ProcessTimer* timer, int mode, RunContext* ctx);

/// Stops the timer and prints the benchmark block of the run.
void ShowBenchmark(ProcessTimer* timer, RunContext* ctx);

}  // namespace qvx
