/*
 * Moves counters between the current file, the run and a context that analysed some files apart.
 * AddTotal has to run before ResetState, or the file's counts are lost; SetTotal comes after the
 * last AddTotal and lets the per-file reports print the run. One list of names drives the adding,
 * clearing, copying and merging, so a counter put in it needs a field of its own and one with the
 * Total prefix.
 */
#include "report/totals.h"

namespace qvx {

// The per-file counters that have a run total of the same name.
// clang-format off
#define QVX_TOTALLED_COUNTERS(X)                                              \
  X(PhysicalLines) X(CodeLines) X(CommentLines) X(BlankLines) X(CharCount)    \
  X(SpaceCount) X(BraceOnlyLines) X(ParenOnlyLines) X(FunctionCount)          \
  X(FunctionCodeLines) X(DoCount) X(WhileCount) X(ForCount) X(IfCount)        \
  X(ElseCount) X(SwitchCount) X(CaseCount) X(DefaultCount) X(BreakCount)      \
  X(GotoCount) X(ReturnCount) X(ConstCount) X(StructCount) X(UnionCount)      \
  X(EnumCount) X(TypedefCount) X(ClassCount) X(TemplateCount) X(FriendCount)  \
  X(AllocCount) X(FreeCount) X(NewCount) X(DeleteCount) X(ExitCount)          \
  X(UnderscoreExitCount) X(AbortCount) X(PreprocessorCount) X(IncludeCount)   \
  X(DefineCount) X(MacroCount) X(SemicolonCount) X(OpenParenCount)            \
  X(CloseParenCount) X(OpenBraceCount) X(CloseBraceCount) X(OpenBracketCount) \
  X(CloseBracketCount) X(NoticeCount)
// clang-format on

void AddTotal(RunContext* ctx) {
// Pastes the names together: IfCount becomes ctx->TotalIfCount += ctx->IfCount.
#define QVX_ADD(name) ctx->Total##name += ctx->name;
  QVX_TOTALLED_COUNTERS(QVX_ADD)
#undef QVX_ADD
  ctx->TotalFunctionalSum += ctx->FileFunctionalSum;
  ctx->TotalCyclomaticSum += ctx->FileCyclomaticSum;
  ctx->TotalComparativeSum += ctx->FileComparativeSum;
}

void ResetState(RunContext* ctx) {
#define QVX_CLEAR(name) ctx->name = 0;
  QVX_TOTALLED_COUNTERS(QVX_CLEAR)
#undef QVX_CLEAR
  ctx->FileFunctionalSum = ctx->FileCyclomaticSum = ctx->FileComparativeSum = 0;
  ctx->FuncSwitchCount = ctx->FuncDefaultCount = ctx->FuncCaseCount = 0;
  ctx->FuncBreakCount = ctx->FuncWhileCount = ctx->FuncIfCount = 0;
  ctx->FuncComparisonCount = ctx->FuncGotoCount = ctx->FuncLogicalCount = 0;
  // A file that ends one '}' short would otherwise pass its depth on, and FunctionNameHook takes
  // no name while BraceDepth is above 0.
  ctx->BraceDepth = ctx->BracketDepth = ctx->ParenDepth = 0;
  // Only the file's extremes restart; the Run fields are left for TShowFunctionSummary.
  ctx->FileMaxFunctionLoc = ctx->FileMinFunctionLoc = 0;
  ctx->FileMaxCyclomatic = ctx->FileMaxComparative = ctx->FileMaxFunctional = 0;
  ctx->FunctionStartLine = ctx->FunctionEndLine = 0;
  ctx->BlockCommentStartLine = 0;
  ctx->InBlockComment = ctx->InLineComment = ctx->InString = 0;
  // DefineLine and PreprocessorLine, like TypedefPending and FunctionPending below, make
  // FunctionNameHook return early if they stay set.
  ctx->InCharLiteral = ctx->DefineLine = ctx->PreprocessorLine = 0;
  ctx->TypedefPending = ctx->EnumState = ctx->StructState = 0;
  ctx->InIfCondition = ctx->InWhileCondition = ctx->FriendPending = 0;
  ctx->EllipsisSeen = ctx->KeyStringFound = ctx->CFile = 0;
  ctx->ScopeKeyword = 0;
  ctx->ScopeCheckLine = ctx->ScopeParenDepth = 0;
  ctx->FunctionPending = ctx->KrDeclarationSeen = ctx->NonAnsiHeader = 0;
  ctx->InClassBody = ctx->ClassDepthReset = ctx->InMacro = 0;
}

// Overwrites the per-file counters, so an AddTotal after this would add the whole run to itself.
// The complexity sums are not copied; TShowFunctionSummary takes them from their Total fields.
void SetTotal(RunContext* ctx) {
#define QVX_SET(name) ctx->name = ctx->Total##name;
  QVX_TOTALLED_COUNTERS(QVX_SET)
#undef QVX_SET
  ctx->TotalFiles = ctx->CFileCount + ctx->CppFileCount + ctx->HFileCount +
                    ctx->HhFileCount + ctx->OtherFileCount;
}

// Only the Total fields of `part` are read, so its last file must have gone through AddTotal
// first. The file kinds have no Total twin and are added directly.
void MergeTotals(const RunContext& part, RunContext* run) {
#define QVX_MERGE(name) run->Total##name += part.Total##name;
  QVX_TOTALLED_COUNTERS(QVX_MERGE)
#undef QVX_MERGE
  run->TotalFunctionalSum += part.TotalFunctionalSum;
  run->TotalCyclomaticSum += part.TotalCyclomaticSum;
  run->TotalComparativeSum += part.TotalComparativeSum;
  run->CFileCount += part.CFileCount;
  run->CppFileCount += part.CppFileCount;
  run->HFileCount += part.HFileCount;
  run->HhFileCount += part.HhFileCount;
  run->OtherFileCount += part.OtherFileCount;
}

#undef QVX_TOTALLED_COUNTERS

}  // namespace qvx
