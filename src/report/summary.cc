#include "report/summary.h"

#include "report/blocks.h"

namespace qvx {

namespace {

double Average(long sum, long count) {
  return count <= 0 ? 0.0
                    : static_cast<double>(sum) / static_cast<double>(count);
}

struct FunctionFigures {
  long count, code_lines, max_loc, min_loc;
  long max_cyclomatic, max_comparative, max_functional;
  long cyclomatic_sum, comparative_sum, functional_sum;
};

void PrintFunctionSummary(const FunctionFigures& f, RunContext* ctx) {
  DashRule(ctx, true);
  PutCentered(ctx, "~~ Functional Summary ~~");
  Print(ctx, "\n  Function Count ........: %10ld", f.count);
  Print(ctx, "  Average Function LOC ..: %10.2f\n",
        Average(f.code_lines, f.count));
  Print(ctx, "  Max Function LOC ......: %10ld", f.max_loc);
  Print(ctx, "  Min Function LOC ......: %10ld\n", f.min_loc);
  if (ctx->ComplexityMode) {
    Print(ctx, "  Max Cyclomatic Complex.: %10ld", f.max_cyclomatic);
    Print(ctx, "  Avg Cyclomatic Complex.: %10.2f\n",
          Average(f.cyclomatic_sum, f.count));
    Print(ctx, "  Max Comparison Complex.: %10ld", f.max_comparative);
    Print(ctx, "  Avg Comparison Complex.: %10.2f\n",
          Average(f.comparative_sum, f.count));
    Print(ctx, "  Max Function Complexity: %10ld", f.max_functional);
    Print(ctx, "  Avg Function Complexity: %10.2f\n",
          Average(f.functional_sum, f.count));
  }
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

void TShowFunctionSummary(RunContext* ctx) {
  PrintFunctionSummary(
      {ctx->TotalFunctionCount, ctx->TotalFunctionCodeLines,
       ctx->RunMaxFunctionLoc, ctx->RunMinFunctionLoc, ctx->RunMaxCyclomatic,
       ctx->RunMaxComparative, ctx->RunMaxFunctional, ctx->TotalCyclomaticSum,
       ctx->TotalComparativeSum, ctx->TotalFunctionalSum},
      ctx);
}

void ShowMemorySummary(RunContext* ctx) {
  DashRule(ctx, true);
  PutCentered(ctx, "~~ Memory Allocation/De-allocation Summary ~~");
  Print(ctx, "\n  Memory alloc count ....: %10ld", ctx->AllocCount);
  Print(ctx, "  Memory free count .....: %10ld\n", ctx->FreeCount);
  Print(ctx, "  Memory new count ......: %10ld", ctx->NewCount);
  Print(ctx, "  Memory delete count ...: %10ld\n", ctx->DeleteCount);
}

void ShowFileSummary(RunContext* ctx) {
  DashRule(ctx, true);
  PutCentered(ctx, "~~ File Summary ~~");
  Print(ctx, "\n  C File Count *.c ......: %10ld", ctx->CFileCount);
  Print(ctx, "  h File Count *.h ......: %10ld\n", ctx->HFileCount);
  Print(ctx, "  C++ File Count *.c* ...: %10ld", ctx->CppFileCount);
  Print(ctx, "  hh File Count *.hh ....: %10ld\n", ctx->HhFileCount);
  Print(ctx, "  Other File Count ......: %10ld", ctx->OtherFileCount);
  Print(ctx, "  Total File Count ......: %10ld\n",
        ctx->CFileCount + ctx->CppFileCount + ctx->HFileCount +
            ctx->HhFileCount + ctx->OtherFileCount);
}

}  // namespace qvx
