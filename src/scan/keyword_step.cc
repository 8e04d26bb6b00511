// The keyword and operator step: counts keywords, operators, braces and
// directives at each code character and triggers the recognisers.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "notice/notice.h"
#include "recognise/function.h"
#include "recognise/macro.h"
#include "scan/keyword_step.h"
#include "scan/keywords.h"
#include "scan/line_record.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

// Apart from OpenParen, so that its usual path saves no registers.
void OpenParenRest(LineRecord* rec, long i, RunContext* ctx) {
  if (AloneOnLine(rec, '(')) {
    rec->non_effective = true;
    ++ctx->ParenOnlyLines;
  }
  FunctionNameHook(*rec, i, ctx);
}

StepResult CloseParenRest(LineRecord* rec, long i, RunContext* ctx,
                          bool changed) {
  if (AloneOnLine(rec, ')')) {
    rec->non_effective = true;
    ++ctx->ParenOnlyLines;
  }
  if (ctx->BraceDepth <= 0 && ctx->FunctionPending &&
      NextCharAt(rec->text, i) == ';') {
    ctx->FunctionPending = 0;  // a declaration, not a definition
  }
  return {0, ScopeArm(*rec, i, ctx) || changed};
}

// Apart from Semicolon, so that it saves no registers.
void FriendEnd(LineRecord* rec, long i, RunContext* ctx) {
  FriendClassNotice(*rec, i, ctx);
  ctx->FriendPending = 0;
}

namespace {

inline void Comparison(RunContext* ctx) {
  if (ctx->InIfCondition || ctx->InWhileCondition) {
    ++ctx->FuncComparisonCount;
  }
}

// A '+' or '-' that ends "++" or "--" before something other than a blank,
// a tab, ';', ')' or ','.
void PreStep(const LineRecord& rec, long i, RunContext* ctx) {
  const char* text = rec.text;
  char c = text[i];
  if (!ctx->NoticeMode || CharBefore(text, i) != c) {
    return;
  }
  char next = text[i + 1];
  if (IsBlank(next) || next == ';' || next == ')' || next == ',') {
    return;
  }
  const long line = ctx->PhysicalLines;
  if (c == '+') {
    if (ctx->InMacro) {
      Print<kMsgPreIncrementMacro>(ctx, line);
    } else if (RaiseNotice(ctx, NoticePreIncrement)) {
      Print<kMsgPreIncrement>(ctx, line);
    }
  } else if (ctx->InMacro) {
    Print<kMsgPreDecrementMacro>(ctx, line);
  } else if (RaiseNotice(ctx, NoticePreDecrement)) {
    Print<kMsgPreDecrement>(ctx, line);
  }
}

void Assignment(RunContext* ctx) {
  bool if_tested = false;
  if (ctx->NoticeMode && ctx->InIfCondition) {
    if_tested = true;
    if (RaiseNotice(ctx, NoticeAssignInIf)) {
      Print<kMsgAssignInIf>(ctx, ctx->PhysicalLines);
    }
  }
  if (ctx->InWhileCondition && !if_tested &&
      RaiseNotice(ctx, NoticeAssignInWhile) && ctx->NoticeMode) {
    Print<kMsgAssignInWhile>(ctx, ctx->PhysicalLines);
  }
}

// The bytes that end the name of a #define, each at most '(': bit c for the
// byte c.
constexpr uint64_t kNameEnds = 1ull | 1ull << '\t' | 1ull << '\n' |
                               1ull << '\r' | 1ull << ' ' | 1ull << '(';

#if defined(__x86_64__) || defined(__i386__)
// MacroNameEnd thirty-two bytes at a time: the long names of the register
// headers take one or two blocks. Reads up to 31 bytes past the NUL, which
// are readable behind a piece of the line reader.
[[gnu::target("avx2")]] long MacroNameEnd32(const char* text, long n) {
  const __m256i top = _mm256_set1_epi8('(');
  for (;; n += 32) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + n));
    unsigned low = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(v, top), v)));
    for (; low != 0; low &= low - 1) {
      const long at = n + __builtin_ctz(low);
      if ((kNameEnds >> static_cast<unsigned char>(text[at])) & 1) {
        return at;
      }
    }
  }
}
#endif

// The position of the first blank, tab, '(', line end or NUL from position
// n: where the name of a #define ends. Reads up to 31 bytes past that NUL,
// which are readable behind a piece of the line reader.
inline long MacroNameEnd(const char* text, long n) {
#if defined(__x86_64__) || defined(__i386__)
  if (kHasAvx2) {
    return MacroNameEnd32(text, n);
  }
#endif
#if defined(__SSE2__)
  for (;; n += 16) {
    // The block's bytes no greater than '(': in a name seldom more than the
    // one that ends it.
    unsigned low = PlacesAtMost(text + n, '(');
    for (; low != 0; low &= low - 1) {
      const long at = n + __builtin_ctz(low);
      if ((kNameEnds >> static_cast<unsigned char>(text[at])) & 1) {
        return at;
      }
    }
  }
#else
  return n + static_cast<long>(std::strcspn(text + n, " \t(\n\r"));
#endif
}

// The name of a #define, text[start, end), where a function-like macro
// begins (function_like) or is open. The name is read only at the first line
// of such a macro and at the end of its last, where it is the last name met
// by then: a name met while none is open or begins is never read, and is
// not kept.
[[gnu::noinline]] void MacroDefined(const char* text, long start, long end,
                                    bool function_like, RunContext* ctx) {
  const long length = end - start < 79 ? end - start : 79;
  ctx->MacroName.assign(text + start, static_cast<size_t>(length));
  if (function_like) {
    ctx->InMacro = 1;
    MacroBegin(ctx);
    ++ctx->MacroCount;
  }
}

// A #define whose word ends before position `after`. Apart from Directive,
// so that the other directives save no registers.
[[gnu::noinline]] StepResult Define(long passed, const char* text, long after,
                                    RunContext* ctx) {
  ++ctx->DefineCount;
  ctx->DefineLine = 1;
  long start = after;
  while (IsBlank(text[start])) {
    ++start;
  }
  const long end = MacroNameEnd(text, start);
  const bool function_like = text[end] == '(';
  if (function_like || ctx->InMacro) {
    MacroDefined(text, start, end, function_like, ctx);
  }
  return {passed, false};
}

// The '#' of a directive. The words after it are compared whole: the
// piece's NUL and the bytes behind it end a shorter text.
StepResult Directive(LineRecord* rec, long i, RunContext* ctx) {
  const char* text = rec->text;
  ctx->PreprocessorLine = 1;
  if (i != 0 && !IsBlank(text[i - 1])) {
    return {0, false};  // token pasting and stringizing
  }
  long q = i + 1;
  while (IsBlank(text[q])) {
    // The blanks passed here are not counted as spaces.
    if (text[q] == ' ') {
      --ctx->SpaceCount;
    }
    ++q;
  }
  ++ctx->PreprocessorCount;
  const char* word = text + q;
  if (std::memcmp(word, "define", 6) == 0 && IsWhite(word[6])) {
    return Define(q - 1 - i, text, q + 6, ctx);
  }
  if (std::memcmp(word, "include", 7) == 0 && IsWhite(word[7])) {
    ++ctx->IncludeCount;
  }
  return {q - 1 - i, false};
}

// One handler a character that the step looks at: the step is one
// indirect call through kStepTable, so a handler saves only the registers
// its own case needs. Only the keywords, ')' and the braces change the
// condition and scope state that a run through code reads.
using StepHandler = StepResult (*)(LineRecord* rec, long i, RunContext* ctx);

StepResult NoStep(LineRecord*, long, RunContext*) {
  return {0, false};
}

StepResult OpenBracket(LineRecord*, long, RunContext* ctx) {
  ++ctx->OpenBracketCount;
  ++ctx->BracketDepth;
  return {0, false};
}

StepResult CloseBracket(LineRecord*, long, RunContext* ctx) {
  ++ctx->CloseBracketCount;
  --ctx->BracketDepth;
  return {0, false};
}

StepResult Dot(LineRecord* rec, long i, RunContext* ctx) {
  const char* text = rec->text;
  if (ctx->NoticeMode) {
    char b = CharBefore(text, i);
    if ((IsBlank(b) || b == ',' || b == '(') && text[i + 1] == '.' &&
        text[i + 2] == '.') {
      char e = text[i + 3];
      if (IsBlank(e) || e == ')') {
        ctx->EllipsisSeen = 1;
      }
    }
  }
  return {0, false};
}

StepResult PlusMinus(LineRecord* rec, long i, RunContext* ctx) {
  PreStep(*rec, i, ctx);
  return {0, false};
}

StepResult Question(LineRecord*, long, RunContext* ctx) {
  if (RaiseNotice(ctx, NoticeQuestionMark) && ctx->NoticeMode) {
    Print<kMsgQuestionMark>(ctx, ctx->PhysicalLines);
  }
  return {0, false};
}

StepResult Equals(LineRecord* rec, long i, RunContext* ctx) {
  const char* text = rec->text;
  char b = CharBefore(text, i);
  if (b == '=' || b == '!' || b == '<' || b == '>') {
    Comparison(ctx);
  } else if (text[i + 1] != '=') {
    Assignment(ctx);
  }
  return {0, false};
}

StepResult Less(LineRecord* rec, long i, RunContext* ctx) {
  const char* text = rec->text;
  char n = text[i + 1];
  if (n != '=' && n != '<' && n != '-' && CharBefore(text, i) != '<') {
    Comparison(ctx);
  }
  return {0, false};
}

StepResult Greater(LineRecord* rec, long i, RunContext* ctx) {
  const char* text = rec->text;
  char n = text[i + 1];
  char b = CharBefore(text, i);
  if (n != '=' && n != '>' && b != '>' && b != '-') {
    Comparison(ctx);
  }
  return {0, false};
}

StepResult Bar(LineRecord* rec, long i, RunContext* ctx) {
  if (CharBefore(rec->text, i) == '|') {
    ++ctx->FuncLogicalCount;
  }
  return {0, false};
}

StepResult Ampersand(LineRecord* rec, long i, RunContext* ctx) {
  if (CharBefore(rec->text, i) == '&' && ctx->BraceDepth > 0 &&
      !ctx->InClassBody) {
    ++ctx->FuncLogicalCount;
  }
  return {0, false};
}

// A brace changes the scope state only by clearing it (a '{', or the end
// of a function), which changes nothing when nothing is pending.
inline bool ScopePending(const RunContext* ctx) {
  return ctx->ScopeKeyword != 0 || ctx->ScopeCheckLine != 0;
}

StepResult OpenBraceStep(LineRecord* rec, long i, RunContext* ctx) {
  const bool pending = ScopePending(ctx);
  OpenBrace(rec, i, ctx);
  return {0, pending};
}

StepResult CloseBraceStep(LineRecord* rec, long i, RunContext* ctx) {
  const bool pending = ScopePending(ctx);
  CloseBrace(rec, i, ctx);
  return {0, pending};
}

constexpr void Set(StepTable* table, char c, StepHandler h) {
  table->handler[static_cast<unsigned char>(c)] = h;
}

constexpr StepTable MakeStepTable() {
  StepTable table{};
  for (StepHandler& h : table.handler) {
    h = NoStep;
  }
  Set(&table, '(', OpenParen);
  Set(&table, ')', CloseParen);
  Set(&table, '[', OpenBracket);
  Set(&table, ']', CloseBracket);
  Set(&table, ';', Semicolon);
  Set(&table, '.', Dot);
  Set(&table, '+', PlusMinus);
  Set(&table, '-', PlusMinus);
  Set(&table, '?', Question);
  Set(&table, '=', Equals);
  Set(&table, '<', Less);
  Set(&table, '>', Greater);
  Set(&table, '|', Bar);
  Set(&table, '&', Ampersand);
  Set(&table, '{', OpenBraceStep);
  Set(&table, '}', CloseBraceStep);
  Set(&table, '#', Directive);
  for (char c = 'a'; c <= 'w'; ++c) {
    Set(&table, c, Keyword);
  }
  Set(&table, '_', Keyword);
  return table;
}

}  // namespace

constinit const StepTable kStepTable = MakeStepTable();

}  // namespace qvx
