#pragma once

// The process timer of -b: CPU, wait and elapsed time of the run, and the
// processing rates.

#include <sys/times.h>

#include "run/run_context.h"

namespace qvx {

/// The timer of one run; the driver holds it.
struct ProcessTimer {
  long TicksPerSecond = 0;  // clock ticks per second of the system
  clock_t StartTicks = 0;   // elapsed-time ticks at the start
  clock_t EndTicks = 0;     // elapsed-time ticks at the stop
  double UserSeconds = 0;
  double SystemSeconds = 0;
  double ElapsedSeconds = 0;
  double WaitSeconds = 0;  // elapsed time not spent on the CPU, >= 0
  struct tms StartTimes {};
  struct tms EndTimes {};
};

enum TimerMode { TimerStart = 0, TimerStop = 1, TimerReport = 2 };

/// TimerStart resets the timer and takes the start times; TimerReport
/// prints the timer block; TimerStop, and any other mode, takes the stop
/// times and computes the seconds of the span.
void CPUTimer(ProcessTimer* timer, int mode, RunContext* ctx);

/// Computes the seconds of the span from the start and stop fields. The
/// wait time is never negative; without a tick rate everything is 0.
void ComputeTimerSpan(ProcessTimer* timer);

/// Stops the timer and prints the benchmark block of the run (nothing in
/// listing mode).
void ShowBenchmark(ProcessTimer* timer, RunContext* ctx);

/// Prints the benchmark block for a stopped timer, with the rates from the
/// run totals; a span of 0 s is reported as if the run took one second.
void PrintBenchmark(const ProcessTimer* timer, RunContext* ctx);

}  // namespace qvx
