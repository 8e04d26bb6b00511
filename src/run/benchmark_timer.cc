#include "run/benchmark_timer.h"

namespace qvx {

void CPUTimer(ProcessTimer*, int, RunContext*) {}
void ShowBenchmark(ProcessTimer*, RunContext*) {}

}  // namespace qvx
