#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/totals.h"
#include "run/run_context.h"
#include "scan/line_scanner.h"

namespace qvx {

/// `piece` as the line reader hands a piece over: followed by a NUL and by
/// more bytes that the scanner may read (the view stays valid until the
/// next call).
inline std::string_view Padded(std::string_view piece) {
  static thread_local std::string held;
  held.assign(piece);
  held.append(64, '\0');
  return std::string_view(held.data(), piece.size());
}

/// Feeds `source` to ParseLine line by line, as the driver would for a
/// file whose lines are shorter than 511 characters.
inline void ScanSource(std::string_view source, RunContext* ctx) {
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    std::string piece(source.substr(start, end == std::string_view::npos
                                               ? std::string_view::npos
                                               : end - start + 1));
    if (piece.back() != '\n') {
      piece.push_back('\n');
    }
    ++ctx->PhysicalLines;
    ParseLine(Padded(piece), ctx->PhysicalLines, ctx);
    ctx->PrevCodeLine.Own();  // the padded piece is not kept
    start = end == std::string_view::npos ? source.size() : end + 1;
  }
}

/// The counters a test may name, by name.
inline long Counter(const RunContext& ctx, const std::string& name) {
  static const std::map<std::string, long RunContext::*> kFields = {
#define QVX_FIELD(f) {#f, &RunContext::f},
      QVX_FIELD(CodeLines) QVX_FIELD(CommentLines) QVX_FIELD(BlankLines) QVX_FIELD(
          CharCount) QVX_FIELD(SpaceCount) QVX_FIELD(BraceOnlyLines)
          QVX_FIELD(ParenOnlyLines) QVX_FIELD(SemicolonCount) QVX_FIELD(
              OpenParenCount) QVX_FIELD(CloseParenCount) QVX_FIELD(OpenBraceCount)
              QVX_FIELD(CloseBraceCount) QVX_FIELD(OpenBracketCount) QVX_FIELD(
                  CloseBracketCount) QVX_FIELD(PreprocessorCount) QVX_FIELD(DefineCount)
                  QVX_FIELD(IncludeCount) QVX_FIELD(MacroCount) QVX_FIELD(
                      IfCount) QVX_FIELD(ElseCount) QVX_FIELD(ForCount)
                      QVX_FIELD(WhileCount) QVX_FIELD(DoCount) QVX_FIELD(
                          SwitchCount) QVX_FIELD(CaseCount) QVX_FIELD(DefaultCount)
                          QVX_FIELD(BreakCount) QVX_FIELD(GotoCount) QVX_FIELD(
                              ReturnCount) QVX_FIELD(ConstCount) QVX_FIELD(StructCount)
                              QVX_FIELD(UnionCount) QVX_FIELD(EnumCount) QVX_FIELD(
                                  TypedefCount) QVX_FIELD(ClassCount)
                                  QVX_FIELD(TemplateCount) QVX_FIELD(
                                      FriendCount) QVX_FIELD(AllocCount)
                                      QVX_FIELD(FreeCount) QVX_FIELD(
                                          NewCount) QVX_FIELD(DeleteCount)
                                          QVX_FIELD(ExitCount) QVX_FIELD(
                                              UnderscoreExitCount) QVX_FIELD(AbortCount)
                                              QVX_FIELD(NoticeCount) QVX_FIELD(
                                                  FuncComparisonCount)
                                                  QVX_FIELD(FuncLogicalCount)
                                                      QVX_FIELD(FuncIfCount) QVX_FIELD(
                                                          FuncWhileCount)
                                                          QVX_FIELD(
                                                              FuncCaseCount)
                                                              QVX_FIELD(
                                                                  FunctionCount)
                                                                  QVX_FIELD(
                                                                      BraceDepth)
                                                                      QVX_FIELD(
                                                                          ParenDepth)
#undef QVX_FIELD
  };
  auto it = kFields.find(name);
  if (it == kFields.end()) {
    ADD_FAILURE() << "unknown counter " << name;
    return -12345;
  }
  return ctx.*(it->second);
}

/// One row of a scanner table: a snippet, how it is scanned, and the
/// counters it must leave (every counter not named must stay 0 only where
/// the row says so through `zero`).
struct ScanCase {
  const char* name;
  std::string source;
  std::vector<std::pair<std::string, long>> expect;
  bool c_file = false;
  bool notice_mode = false;
};

inline void CheckScanCase(const ScanCase& c) {
  SCOPED_TRACE(c.name);
  RunContext ctx{RunContext::InMemory{}};
  ctx.CFile = c.c_file ? 1 : 0;
  ctx.NoticeMode = c.notice_mode ? 1 : 0;
  ScanSource(c.source, &ctx);
  for (const auto& [field, value] : c.expect) {
    EXPECT_EQ(Counter(ctx, field), value) << field;
  }
}

}  // namespace qvx
