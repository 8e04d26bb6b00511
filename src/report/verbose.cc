/*
 * Prints the two-column block of line counts, keywords and percentages. ShowVerbose derives a few
 * figures from the counters, then passes everything to a single format joined at compile time. It
 * reads the per-file counters, so it reports one file, or the whole run once SetTotal has copied
 * the totals into them.
 */
#include "report/verbose.h"

#include "report/blocks.h"

namespace qvx {

namespace {

// An empty whole gives 0.0, which keeps an empty file from dividing by zero; 30 of 40 gives 75.0.
double Percent(long part, long whole) {
  return whole <= 0
             ? 0.0
             : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// The block after the rule and its title: the LoC and line counts, the
// keywords and the analysis, side by side.
constexpr char kVerboseBlock[] =
    "\n  -------------- LoC ---------------"
    "  case .................: %12ld\n"
    "  Lines of Code (LoC)...: %10ld"
    "  break ................: %12ld\n"
    "  Lines of just { or } .: %10ld"
    "  if ...................: %12ld\n"
    "  Lines of just ( or ) .: %10ld"
    "  else .................: %12ld\n"
    "  Effective LoC (eLoC) .: %10ld"
    "  goto .................: %12ld\n"
    "  -------------- Lines -------------"
    "  return ...............: %12ld\n"
    "  Blank Lines ..........: %10ld"
    "  exit() _exit() abort(): %5ld,%3ld,%2ld\n"
    "  Comment Lines ........: %10ld"
    "  struct, union ........: %5ld, %5ld\n"
    "  Total Logical Lines ..: %10ld"
    "  class, typedef .......: %5ld, %5ld\n"
    "  Total Physical Lines .: %10ld"
    "  template, friend .....: %5ld, %5ld\n"
    "  ----------- Key Words ------------"
    "  -------------- Analysis ------------\n"
    "  Code Statements ; ....: %10ld"
    "  #preproc, Macros .....: %5ld, %5ld\n"
    "  #include .............: %10ld"
    "  Paren Count (,) ......: %5ld, %5ld\n"
    "  #define ..............: %10ld"
    "  Brace Count {,} ......: %5ld, %5ld\n"
    "  const, enum ..........: %4ld, %4ld"
    "  Bracket Count [,] ....: %5ld, %5ld\n"
    "  do, while ............: %4ld, %4ld"
    "  Chars/Line, Notices ..: %5ld, %5ld\n"
    "  for ..................: %10ld"
    "  Code, eCode Lines ....:%5.1f%%,%5.1f%%\n"
    "  switch ...............: %10ld"
    "  Comment, Blank Lines .:%5.1f%%,%5.1f%%\n"
    "  default ..............: %10ld"
    "  Characters, Spaces ...:%5.1f%%,%5.1f%%\n";

// Centred at compile time: 31 characters give 37 - 15 = 22 blanks plus the leading one. It becomes
// part of a format, so CenterChars rejects a '%' in it.
constexpr char kVerboseTitle[] = "~~ LOC, Keywords and Metrics ~~";
// The rule, the title and the block, in one format.
constexpr const char* kVerbose =
    kJoined<kDashLine, kLineEnd, kCentered<kVerboseTitle>, kVerboseBlock>;

}  // namespace

void ShowVerbose(RunContext* ctx) {
  // With 100 code lines, 12 of them only braces and 3 only parentheses, eLoC is 85.
  long eloc = ctx->CodeLines - ctx->BraceOnlyLines - ctx->ParenOnlyLines;
  // The base of the line percentages. As it is the sum of the three counters, the code, comment
  // and blank shares add up to 100 before rounding, while the eCode share is a part of the code
  // share.
  long logical = ctx->CodeLines + ctx->BlankLines + ctx->CommentLines;
  long divisor = ctx->CodeLines + ctx->CommentLines;
  // Blank lines stay out of the divisor and the division drops the fraction: 1000 characters with
  // 200 spaces over 30 lines give 800 / 30 = 26.
  long per_line =
      divisor <= 0 ? 0 : (ctx->CharCount - ctx->SpaceCount) / divisor;

  // The arguments go row by row, left cell before right, and some cells take two or three values.
  // A new row in kVerboseBlock needs its values at the same place here; two longs swapped would
  // still fit the format. One semicolon is taken off for each `for`, so 40 semicolons and 5 loops
  // print 35 statements. The last row splits CharCount into non-space characters and spaces, so
  // its two shares also make 100 when there are characters.
  Print<kVerbose>(ctx, ctx->CaseCount, ctx->CodeLines, ctx->BreakCount,
                  ctx->BraceOnlyLines, ctx->IfCount, ctx->ParenOnlyLines,
                  ctx->ElseCount, eloc, ctx->GotoCount, ctx->ReturnCount,
                  ctx->BlankLines, ctx->ExitCount, ctx->UnderscoreExitCount,
                  ctx->AbortCount, ctx->CommentLines, ctx->StructCount,
                  ctx->UnionCount, logical, ctx->ClassCount, ctx->TypedefCount,
                  ctx->PhysicalLines, ctx->TemplateCount, ctx->FriendCount,
                  ctx->SemicolonCount - ctx->ForCount, ctx->PreprocessorCount,
                  ctx->MacroCount, ctx->IncludeCount, ctx->OpenParenCount,
                  ctx->CloseParenCount, ctx->DefineCount, ctx->OpenBraceCount,
                  ctx->CloseBraceCount, ctx->ConstCount, ctx->EnumCount,
                  ctx->OpenBracketCount, ctx->CloseBracketCount, ctx->DoCount,
                  ctx->WhileCount, per_line, ctx->NoticeCount, ctx->ForCount,
                  Percent(ctx->CodeLines, logical), Percent(eloc, logical),
                  ctx->SwitchCount, Percent(ctx->CommentLines, logical),
                  Percent(ctx->BlankLines, logical), ctx->DefaultCount,
                  Percent(ctx->CharCount - ctx->SpaceCount, ctx->CharCount),
                  Percent(ctx->SpaceCount, ctx->CharCount));
}

}  // namespace qvx
