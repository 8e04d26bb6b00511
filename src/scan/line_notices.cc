#include "notice/notice.h"
#include "scan/line_record.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {
// Names of the scope keywords by ScopeKeyword.
constexpr const char* scstr[] = {" ", "do", "else", "for", "if", "while"};
}  // namespace

void EmitScopeError(RunContext* ctx) {
  if (RaiseNotice(ctx, NoticeScope) && ctx->NoticeMode && !ctx->InMacro) {
    const char* name = scstr[ctx->ScopeKeyword];
    Print<kMsgScope>(ctx, ctx->ScopeKeywordLine, name, name);
  }
  ctx->ScopeKeyword = 0;
  ctx->ScopeCheckLine = 0;
  ctx->ScopeKeywordLine = 0;
  ctx->ScopeParenDepth = 0;
}

void ScopeKeywordMet(const LineRecord& rec, int keyword, long end,
                     RunContext* ctx) {
  ctx->ScopeKeyword = keyword;
  ctx->ScopeKeywordLine = rec.line;
  ctx->ScopeParenDepth = ctx->ParenDepth;
  if (keyword != 1) {
    return;
  }
  // "do" has no condition: what follows it decides at once.
  char next = NextCharAt(rec.text, end);
  if (next == '{') {
    ClearScope(ctx);
  } else if (IsVisible(next)) {
    EmitScopeError(ctx);
  } else {
    ctx->ScopeCheckLine = rec.line;
  }
}

void ArmScopeCheck(const LineRecord& rec, long i, RunContext* ctx) {
  char next = NextCharAt(rec.text, i);
  if (next == '{' || (ctx->ScopeKeyword == 5 && next == ';')) {
    ctx->ScopeKeyword = 0;
    ctx->ScopeCheckLine = 0;
  } else if (ctx->ParenDepth == ctx->ScopeParenDepth) {
    ctx->ScopeCheckLine = ctx->PhysicalLines;
  } else {
    ctx->ScopeCheckLine = 0;
  }
}

void ScopeCheck(const LineRecord& rec, long i, RunContext* ctx) {
  if (FindCodeChar(rec.text + i, '{')) {
    return;  // the '{' clears the keyword when it is reached
  }
  if (ctx->BraceDepth > 0) {
    EmitScopeError(ctx);
  }
}

void CPP_Symbol(long line, const char* keyword, RunContext* ctx) {
  if (RaiseNotice(ctx, NoticeCppKeyword) && ctx->NoticeMode) {
    Print<kMsgCppKeyword>(ctx, line, keyword);
  }
}

}  // namespace qvx
