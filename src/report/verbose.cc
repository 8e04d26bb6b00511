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
  Print(ctx, "\n%-36s", "  -------------- LoC ---------------");
  Print(ctx, "  case .................: %12ld\n", ctx->CaseCount);
  Print(ctx, "%s%10ld", "  Lines of Code (LoC)...: ", ctx->CodeLines);
  Print(ctx, "  break ................: %12ld\n", ctx->BreakCount);
  Print(ctx, "%s%10ld", "  Lines of just { or } .: ", ctx->BraceOnlyLines);
  Print(ctx, "  if ...................: %12ld\n", ctx->IfCount);
  Print(ctx, "%s%10ld", "  Lines of just ( or ) .: ", ctx->ParenOnlyLines);
  Print(ctx, "  else .................: %12ld\n", ctx->ElseCount);
  Print(ctx, "%s%10ld", "  Effective LoC (eLoC) .: ", eloc);
  Print(ctx, "  goto .................: %12ld\n", ctx->GotoCount);
  Print(ctx, "%-36s", "  -------------- Lines -------------");
  Print(ctx, "  return ...............: %12ld\n", ctx->ReturnCount);
  Print(ctx, "%s%10ld", "  Blank Lines ..........: ", ctx->BlankLines);
  Print(ctx, "  exit() _exit() abort(): %5ld,%3ld,%2ld\n", ctx->ExitCount,
        ctx->UnderscoreExitCount, ctx->AbortCount);
  Print(ctx, "%s%10ld", "  Comment Lines ........: ", ctx->CommentLines);
  Print(ctx, "  struct, union ........: %5ld, %5ld\n", ctx->StructCount,
        ctx->UnionCount);
  Print(ctx, "%s%10ld", "  Total Logical Lines ..: ", logical);
  Print(ctx, "  class, typedef .......: %5ld, %5ld\n", ctx->ClassCount,
        ctx->TypedefCount);
  Print(ctx, "%s%10ld", "  Total Physical Lines .: ", ctx->PhysicalLines);
  Print(ctx, "  template, friend .....: %5ld, %5ld\n", ctx->TemplateCount,
        ctx->FriendCount);
  Print(ctx, "%-36s", "  ----------- Key Words ------------");
  Print(ctx, "  -------------- Analysis ------------\n");
  Print(ctx, "%s%10ld",
        "  Code Statements ; ....: ", ctx->SemicolonCount - ctx->ForCount);
  Print(ctx, "  #preproc, Macros .....: %5ld, %5ld\n", ctx->PreprocessorCount,
        ctx->MacroCount);
  Print(ctx, "%s%10ld", "  #include .............: ", ctx->IncludeCount);
  Print(ctx, "  Paren Count (,) ......: %5ld, %5ld\n", ctx->OpenParenCount,
        ctx->CloseParenCount);
  Print(ctx, "%s%10ld", "  #define ..............: ", ctx->DefineCount);
  Print(ctx, "  Brace Count {,} ......: %5ld, %5ld\n", ctx->OpenBraceCount,
        ctx->CloseBraceCount);
  Print(ctx, "%s%4ld, %4ld", "  const, enum ..........: ", ctx->ConstCount,
        ctx->EnumCount);
  Print(ctx, "  Bracket Count [,] ....: %5ld, %5ld\n", ctx->OpenBracketCount,
        ctx->CloseBracketCount);
  Print(ctx, "%s%4ld, %4ld", "  do, while ............: ", ctx->DoCount,
        ctx->WhileCount);
  Print(ctx, "  Chars/Line, Notices ..: %5ld, %5ld\n", per_line,
        ctx->NoticeCount);
  Print(ctx, "%s%10ld", "  for ..................: ", ctx->ForCount);
  Print(ctx, "  Code, eCode Lines ....:%5.1f%%,%5.1f%%\n",
        Percent(ctx->CodeLines, logical), Percent(eloc, logical));
  Print(ctx, "%s%10ld", "  switch ...............: ", ctx->SwitchCount);
  Print(ctx, "  Comment, Blank Lines .:%5.1f%%,%5.1f%%\n",
        Percent(ctx->CommentLines, logical), Percent(ctx->BlankLines, logical));
  Print(ctx, "%s%10ld", "  default ..............: ", ctx->DefaultCount);
  Print(ctx, "  Characters, Spaces ...:%5.1f%%,%5.1f%%\n",
        Percent(ctx->CharCount - ctx->SpaceCount, ctx->CharCount),
        Percent(ctx->SpaceCount, ctx->CharCount));
}

}  // namespace qvx
