/*
 * Prints the closing summary blocks of the report: function figures, memory calls and file kinds.
 * The file and the run version of the function summary each fill one struct of figures and hand it
 * to the same printer, so both come out in the same layout. Every block is one format joined at
 * compile time, and its arguments must follow the cells row by row. The functions read the
 * counters as they stand, so the counting has to be finished before they are called.
 */
#include "report/summary.h"

#include "report/blocks.h"

namespace qvx {

namespace {

// A count of zero gives 0.0 instead of a division by zero, so a file without functions still gets
// its block.
double Average(long sum, long count) {
  return count <= 0 ? 0.0
                    : static_cast<double>(sum) / static_cast<double>(count);
}

// Both callers fill this by position and every member is a long, so a changed order here still
// compiles but prints figures under the wrong labels.
struct FunctionFigures {
  long count, code_lines, max_loc, min_loc;
  long max_cyclomatic, max_comparative, max_functional;
  long cyclomatic_sum, comparative_sum, functional_sum;
};

// A named array, because a string literal cannot be a template argument of kCentered.
constexpr char kFunctionSummaryTitle[] = "~~ Functional Summary ~~";
constexpr char kFunctionLines[] =
    "\n  Function Count ........: %10ld"
    "  Average Function LOC ..: %10.2f\n"
    "  Max Function LOC ......: %10ld"
    "  Min Function LOC ......: %10ld\n";
constexpr char kComplexityLines[] =
    "  Max Cyclomatic Complex.: %10ld"
    "  Avg Cyclomatic Complex.: %10.2f\n"
    "  Max Comparison Complex.: %10ld"
    "  Avg Comparison Complex.: %10.2f\n"
    "  Max Function Complexity: %10ld"
    "  Avg Function Complexity: %10.2f\n";
// The rule, the title and the lines, in one format.
constexpr const char* kFunctionSummary =
    kJoined<kDashLine, kLineEnd, kCentered<kFunctionSummaryTitle>,
            kFunctionLines>;
// Extends the shorter format, so the first four arguments are the same for both.
constexpr const char* kFunctionComplexitySummary =
    kJoined<kFunctionSummary, kComplexityLines>;

void PrintFunctionSummary(const FunctionFigures& f, RunContext* ctx) {
  double average = Average(f.code_lines, f.count);
  if (!ctx->ComplexityMode) {
    Print<kFunctionSummary>(ctx, f.count, average, f.max_loc, f.min_loc);
    return;
  }
  Print<kFunctionComplexitySummary>(
      ctx, f.count, average, f.max_loc, f.min_loc, f.max_cyclomatic,
      Average(f.cyclomatic_sum, f.count), f.max_comparative,
      Average(f.comparative_sum, f.count), f.max_functional,
      Average(f.functional_sum, f.count));
}

}  // namespace

void ShowFunctionSummary(RunContext* ctx) {
  PrintFunctionSummary(
      {ctx->FunctionCount, ctx->FunctionCodeLines, ctx->FileMaxFunctionLoc,
       ctx->FileMinFunctionLoc, ctx->FileMaxCyclomatic, ctx->FileMaxComparative,
       ctx->FileMaxFunctional, ctx->FileCyclomaticSum, ctx->FileComparativeSum,
       ctx->FileFunctionalSum},
      ctx);
}

// Reads the run totals directly and so does not depend on SetTotal. The averages are weighted by
// function: one file with 1 function of 100 lines and another with 4 functions of 40 lines
// together give 140 / 5 = 28.00, not the mean of 100 and 10.
void TShowFunctionSummary(RunContext* ctx) {
  PrintFunctionSummary(
      {ctx->TotalFunctionCount, ctx->TotalFunctionCodeLines,
       ctx->RunMaxFunctionLoc, ctx->RunMinFunctionLoc, ctx->RunMaxCyclomatic,
       ctx->RunMaxComparative, ctx->RunMaxFunctional, ctx->TotalCyclomaticSum,
       ctx->TotalComparativeSum, ctx->TotalFunctionalSum},
      ctx);
}

void ShowMemorySummary(RunContext* ctx) {
  static constexpr char kTitle[] =
      "~~ Memory Allocation/De-allocation Summary ~~";
  static constexpr char kLines[] =
      "\n  Memory alloc count ....: %10ld"
      "  Memory free count .....: %10ld\n"
      "  Memory new count ......: %10ld"
      "  Memory delete count ...: %10ld\n";
  Print<kJoined<kDashLine, kLineEnd, kCentered<kTitle>, kLines>>(
      ctx, ctx->AllocCount, ctx->FreeCount, ctx->NewCount, ctx->DeleteCount);
}

void ShowFileSummary(RunContext* ctx) {
  static constexpr char kTitle[] = "~~ File Summary ~~";
  static constexpr char kLines[] =
      "\n  C File Count *.c ......: %10ld"
      "  h File Count *.h ......: %10ld\n"
      "  C++ File Count *.c* ...: %10ld"
      "  hh File Count *.hh ....: %10ld\n"
      "  Other File Count ......: %10ld"
      "  Total File Count ......: %10ld\n";
  // The total is summed here from the five kinds, so it does not need the TotalFiles that SetTotal
  // works out.
  Print<kJoined<kDashLine, kLineEnd, kCentered<kTitle>, kLines>>(
      ctx, ctx->CFileCount, ctx->HFileCount, ctx->CppFileCount,
      ctx->HhFileCount, ctx->OtherFileCount,
      ctx->CFileCount + ctx->CppFileCount + ctx->HFileCount + ctx->HhFileCount +
          ctx->OtherFileCount);
}

}  // namespace qvx
