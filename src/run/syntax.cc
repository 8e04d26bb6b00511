/*
 * Prints the short usage screen through the run context: the header, a syntax line with the
 * program's name, then a fixed table of option lines.
 */
#include "report/blocks.h"
#include "run/help.h"

namespace qvx {

void ShowSyntax(RunContext* ctx) {
  ShowHeader(ctx);
  Print(ctx, "  Syntax: %s <-cfhnprsTwv> filename or wild cards\n",
        ctx->ProgramName.c_str());
  // Plain text, tied to no option parser here: a changed option letter must be changed by hand in
  // this table too.
  static const char* const kLines[] = {
      "Frequently used options, for other options",
      "refer to the help, -h, parameter.",
      "c Complexity measure, Cyclomatic and comparative",
      "f Function names and LOC per function",
      "h Help text, all options explained",
      "n Notices for code quality & common errors",
      "p Printable format for source code",
      "r <ext,ext,...> <directory> Recurse directory",
      "s Summary LOC metrics per file",
      "T Totals only mode",
      "v Verbose LOC, keywords and metrics",
      "w Work analysis file generation",
      "filename or *.c *.h ../src/*.c etc.",
  };
  for (const char* line : kLines) {
    // Each line goes in as an argument, not as the format, so a '%' in the table would print as it
    // stands.
    Print(ctx, "          %s\n", line);
  }
  PutText(ctx, "\n");
}

}  // namespace qvx
