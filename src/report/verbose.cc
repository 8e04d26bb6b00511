#include "report/verbose.h"

#include "report/blocks.h"

namespace qvx {

namespace {

double Percent(long part, long whole) {
  return whole <= 0
             ? 0.0
             : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

void ShowVerbose(RunContext* ctx) {
  long eloc = ctx->CodeLines - ctx->BraceOnlyLines - ctx->ParenOnlyLines;
  long logical = ctx->CodeLines + ctx->BlankLines + ctx->CommentLines;
  long divisor = ctx->CodeLines + ctx->CommentLines;
  long per_line =
      divisor <= 0 ? 0 : (ctx->CharCount - ctx->SpaceCount) / divisor;

  DashRule(ctx, true);
  PutCentered(ctx, "~~ LOC, Keywords and Metrics ~~");
  PutText(ctx, "\n  -------------- LoC ---------------");
  Print(ctx, "  case .................: %12ld\n", ctx->CaseCount);
  Print(ctx, "  Lines of Code (LoC)...: %10ld", ctx->CodeLines);
  Print(ctx, "  break ................: %12ld\n", ctx->BreakCount);
  Print(ctx, "  Lines of just { or } .: %10ld", ctx->BraceOnlyLines);
  Print(ctx, "  if ...................: %12ld\n", ctx->IfCount);
  Print(ctx, "  Lines of just ( or ) .: %10ld", ctx->ParenOnlyLines);
  Print(ctx, "  else .................: %12ld\n", ctx->ElseCount);
  Print(ctx, "  Effective LoC (eLoC) .: %10ld", eloc);
  Print(ctx, "  goto .................: %12ld\n", ctx->GotoCount);
  PutText(ctx, "  -------------- Lines -------------");
  Print(ctx, "  return ...............: %12ld\n", ctx->ReturnCount);
  Print(ctx, "  Blank Lines ..........: %10ld", ctx->BlankLines);
  Print(ctx, "  exit() _exit() abort(): %5ld,%3ld,%2ld\n", ctx->ExitCount,
        ctx->UnderscoreExitCount, ctx->AbortCount);
  Print(ctx, "  Comment Lines ........: %10ld", ctx->CommentLines);
  Print(ctx, "  struct, union ........: %5ld, %5ld\n", ctx->StructCount,
        ctx->UnionCount);
  Print(ctx, "  Total Logical Lines ..: %10ld", logical);
  Print(ctx, "  class, typedef .......: %5ld, %5ld\n", ctx->ClassCount,
        ctx->TypedefCount);
  Print(ctx, "  Total Physical Lines .: %10ld", ctx->PhysicalLines);
  Print(ctx, "  template, friend .....: %5ld, %5ld\n", ctx->TemplateCount,
        ctx->FriendCount);
  PutText(ctx, "  ----------- Key Words ------------");
  Print(ctx, "  -------------- Analysis ------------\n");
  Print(ctx, "  Code Statements ; ....: %10ld",
        ctx->SemicolonCount - ctx->ForCount);
  Print(ctx, "  #preproc, Macros .....: %5ld, %5ld\n", ctx->PreprocessorCount,
        ctx->MacroCount);
  Print(ctx, "  #include .............: %10ld", ctx->IncludeCount);
  Print(ctx, "  Paren Count (,) ......: %5ld, %5ld\n", ctx->OpenParenCount,
        ctx->CloseParenCount);
  Print(ctx, "  #define ..............: %10ld", ctx->DefineCount);
  Print(ctx, "  Brace Count {,} ......: %5ld, %5ld\n", ctx->OpenBraceCount,
        ctx->CloseBraceCount);
  Print(ctx, "  const, enum ..........: %4ld, %4ld", ctx->ConstCount,
        ctx->EnumCount);
  Print(ctx, "  Bracket Count [,] ....: %5ld, %5ld\n", ctx->OpenBracketCount,
        ctx->CloseBracketCount);
  Print(ctx, "  do, while ............: %4ld, %4ld", ctx->DoCount,
        ctx->WhileCount);
  Print(ctx, "  Chars/Line, Notices ..: %5ld, %5ld\n", per_line,
        ctx->NoticeCount);
  Print(ctx, "  for ..................: %10ld", ctx->ForCount);
  Print(ctx, "  Code, eCode Lines ....:%5.1f%%,%5.1f%%\n",
        Percent(ctx->CodeLines, logical), Percent(eloc, logical));
  Print(ctx, "  switch ...............: %10ld", ctx->SwitchCount);
  Print(ctx, "  Comment, Blank Lines .:%5.1f%%,%5.1f%%\n",
        Percent(ctx->CommentLines, logical), Percent(ctx->BlankLines, logical));
  Print(ctx, "  default ..............: %10ld", ctx->DefaultCount);
  Print(ctx, "  Characters, Spaces ...:%5.1f%%,%5.1f%%\n",
        Percent(ctx->CharCount - ctx->SpaceCount, ctx->CharCount),
        Percent(ctx->SpaceCount, ctx->CharCount));
}

}  // namespace qvx
