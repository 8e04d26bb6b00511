#include "scan/line_notices.h"

#include "notice/notice.h"
#include "scan/line_record.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {
// Names of the scope keywords by ScopeKeyword (named arrays, so that a
// name can be written into a format when the program is compiled).
constexpr char kScopeNone[] = " ";
constexpr char kScopeDo[] = "do";
constexpr char kScopeElse[] = "else";
constexpr char kScopeFor[] = "for";
constexpr char kScopeIf[] = "if";
constexpr char kScopeWhile[] = "while";
constexpr const char* scstr[] = {kScopeNone, kScopeDo, kScopeElse,
                                 kScopeFor,  kScopeIf, kScopeWhile};

// The scope notice for a keyword, with its name in the format.
template <int kKeyword>
void PrintScope(RunContext* ctx, long line) {
  Print<kFilled<kMsgScope, scstr[kKeyword]>>(ctx, line);
}
using ScopePrinter = void (*)(RunContext*, long);
constexpr ScopePrinter kScopePrinters[] = {PrintScope<0>, PrintScope<1>,
                                           PrintScope<2>, PrintScope<3>,
                                           PrintScope<4>, PrintScope<5>};

// FindCodeChar(rec.text + i, '{'), sixteen bytes at a time: before its
// scan length the line holds no line end and no NUL, and the bytes after
// the piece can be read.
bool BraceAhead(const LineRecord& rec, long i) {
  const char* text = rec.text;
  const long n = rec.scan_length;
  for (long q = i;;) {
    q = FindFirstOf(text, q, n, '\r', '/', '{');
    if (q >= n || text[q] == '\r') {
      return false;
    }
    if (text[q] == '{') {
      return true;
    }
    if (text[q + 1] == '/' || text[q + 1] == '*') {
      q = SkipComment(text, q + 2);
      if (q < 0) {
        return false;
      }
    } else {
      ++q;  // a lone '/'
    }
  }
}

// ScopeCheck in a body from the '/' at q on. Apart, so that the usual
// check, which meets no comment, saves no registers.
[[gnu::noinline]] void ScopeCheckFrom(const LineRecord& rec, long q,
                                      RunContext* ctx) {
  if (!BraceAhead(rec, q)) {
    EmitScopeError(ctx);
  }
}
}  // namespace

void EmitScopeError(RunContext* ctx) {
  if (RaiseNotice(ctx, NoticeScope) && ctx->NoticeMode && !ctx->InMacro) {
    kScopePrinters[ctx->ScopeKeyword](ctx, ctx->ScopeKeywordLine);
  }
  ctx->ScopeKeyword = 0;
  ctx->ScopeCheckLine = 0;
  ctx->ScopeKeywordLine = 0;
  ctx->ScopeParenDepth = 0;
}

void ScopeKeywordMet(const LineRecord& rec, int keyword, long end,
                     RunContext* ctx) {
  ScopeKeywordWaits(rec.line, keyword, ctx);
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
  ArmScopeCheckBefore(NextCharAt(rec.text, i), ctx);
}

void ScopeCheck(const LineRecord& rec, long i, RunContext* ctx) {
  // Outside a body the check has nothing to say, whatever follows: most
  // checks made again at each character of a line are there, in macros.
  if (ctx->BraceDepth <= 0) {
    return;
  }
  const char* text = rec.text;
  const long n = rec.scan_length;
  const long q = FindFirstOf(text, i, n, '\r', '/', '{');
  if (q < n && text[q] == '{') {
    return;  // the '{' clears the keyword when it is reached
  }
  if (q < n && text[q] == '/') {
    return ScopeCheckFrom(rec, q, ctx);
  }
  EmitScopeError(ctx);
}

void CPP_Symbol(long line, const char* keyword, RunContext* ctx) {
  if (RaiseNotice(ctx, NoticeCppKeyword) && ctx->NoticeMode) {
    Print<kMsgCppKeyword>(ctx, line, keyword);
  }
}

}  // namespace qvx
