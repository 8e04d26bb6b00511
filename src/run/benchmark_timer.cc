/*
 * Measures the time of a run and turns it into processing rates. CPUTimer with TimerStart stores
 * the tick rate and first readings in the caller's ProcessTimer; a later stop call takes the end
 * readings and has ComputeTimerSpan derive the seconds, which the printing functions only read.
 * The order is therefore start, stop, print. ShowBenchmark does the last two steps and relies on
 * the run totals in RunContext being complete by then.
 */
#include "run/benchmark_timer.h"

#include <unistd.h>

namespace qvx {

namespace {

void PrintTimerBlock(const ProcessTimer* timer, RunContext* ctx) {
  Print(ctx,
        "  Process Timer\n"
        "  -------------------------------\n"
        "  User CPU Time  : %12.3f s\n"
        "  System CPU Time: %12.3f s\n"
        "  Wait Time      : %12.3f s\n"
        "  -------------------------------\n"
        "  Elapsed Time   : %12.3f s\n",
        timer->UserSeconds, timer->SystemSeconds, timer->WaitSeconds,
        timer->ElapsedSeconds);
}

}  // namespace

void ComputeTimerSpan(ProcessTimer* timer) {
  // sysconf can return -1, and a timer that was never started holds 0; both end here, since the
  // divisions below need a positive rate. The zero span later sends PrintBenchmark into its
  // one-second branch.
  if (timer->TicksPerSecond <= 0) {
    timer->ElapsedSeconds = timer->UserSeconds = timer->SystemSeconds = 0;
    timer->WaitSeconds = 0;
    return;
  }
  // Dividing as doubles keeps the fractions: at 100 ticks per second, 250 elapsed ticks give 2.5
  // s, and 120 user and 30 system ticks give 1.2 s and 0.3 s, which leaves a wait of 1.0 s.
  double ticks = static_cast<double>(timer->TicksPerSecond);
  timer->ElapsedSeconds =
      static_cast<double>(timer->EndTicks - timer->StartTicks) / ticks;
  timer->UserSeconds = static_cast<double>(timer->EndTimes.tms_utime -
                                           timer->StartTimes.tms_utime) /
                       ticks;
  timer->SystemSeconds = static_cast<double>(timer->EndTimes.tms_stime -
                                             timer->StartTimes.tms_stime) /
                         ticks;
  // With coarse clocks the CPU times can exceed the elapsed time.
  timer->WaitSeconds =
      timer->ElapsedSeconds - (timer->UserSeconds + timer->SystemSeconds);
  // times adds up the CPU use of all threads of the process, so work on several threads can also
  // push the sum past the elapsed time.
  if (timer->WaitSeconds < 0) {
    timer->WaitSeconds = 0;
  }
}

void CPUTimer(ProcessTimer* timer, int mode, RunContext* ctx) {
  switch (mode) {
    case TimerStart:
      *timer = ProcessTimer{};
      timer->TicksPerSecond = sysconf(_SC_CLK_TCK);
      timer->StartTicks = times(&timer->StartTimes);
      break;
    case TimerReport:
      PrintTimerBlock(timer, ctx);
      break;
    default:
      timer->EndTicks = times(&timer->EndTimes);
      ComputeTimerSpan(timer);
      break;
  }
}

void PrintBenchmark(const ProcessTimer* timer, RunContext* ctx) {
  Print(ctx, "  %s%s\n", kUnderscoreText, kUnderscoreText);
  PutText(ctx,
          "\n  A process benchmark has been determined for this metrics "
          "analysis.\n"
          "  The elapsed time for processing is effected by the I/O response "
          "of\n"
          "  standard out or the redirection device.  The fastest QVX "
          "benchmarks\n"
          "  result from redirecting the output to a file on a local file "
          "system.\n"
          "  The benchmark is intended for comparative purposes and is not "
          "designed\n"
          "  to yield a definitive result.\n\n");
  double seconds = timer->ElapsedSeconds;
  double lines = static_cast<double>(ctx->TotalPhysicalLines);
  double chars = static_cast<double>(ctx->TotalCharCount);
  if (seconds > 0) {
    // The rates are single-precision figures.
    float line_rate = static_cast<float>(lines / seconds);
    float char_rate = static_cast<float>(chars / seconds);
    PrintTimerBlock(timer, ctx);
    Print(ctx,
          "\n  Performance Benchmark: %.0f Physical Lines Processed/s\n"
          "                       : %.0f Characters Parsed/s\n\n",
          static_cast<double>(line_rate), static_cast<double>(char_rate));
  } else {
    // The clock did not advance: report the run as if it took one second.
    float line_rate = static_cast<float>(lines);
    float char_rate = static_cast<float>(chars);
    Print(ctx,
          "\n  Time For Processing  : %.3f s\n"
          "  Performance Benchmark: %.0f Physical Lines Processed/s\n"
          "                       : %.0f Characters Parsed/s\n\n",
          1.0, static_cast<double>(line_rate), static_cast<double>(char_rate));
  }
}

void ShowBenchmark(ProcessTimer* timer, RunContext* ctx) {
  if (!ctx->Benchmark || ctx->PrintListing) {
    return;
  }
  // Stopping before anything is printed keeps the output of the benchmark block out of the
  // measured span.
  CPUTimer(timer, TimerStop, ctx);
  PrintBenchmark(timer, ctx);
}

}  // namespace qvx
