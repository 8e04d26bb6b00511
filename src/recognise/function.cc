#include "recognise/function.h"

#include <array>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "notice/notice.h"
#include "report/blocks.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {

// The lines of a function's block.
constexpr char kBeginLine[] = "\n  Function: %-44sBegin Line %7ld\n";
constexpr char kBeginTemplateLine[] =
    "\n  Function: %-44sBegin Line %7ld\n  Template: %s\n";
constexpr char kEndLine[] = "\n  Function: %-46sEnd Line %7ld\n";
constexpr char kComplexityLine[] =
    "  Cyclomatic Complexity %-5ld  Comparison Complexity %-6ld  Total %7ld\n";
constexpr char kNameLine[] = "\n  Function: %s\n";
constexpr char kNameTemplateLine[] = "\n  Function: %s\n  Template: %s\n";
constexpr char kTemplateLine[] = "  %-59s Line %7ld\n";
constexpr char kNoticesTitle[] = "~~ Functional Quality Notices ~~";

// Where the first "%.1f" of `format` stands.
constexpr size_t FixedConversionAt(const char* format) {
  size_t at = 0;
  while (!(format[at] == '%' && format[at + 1] == '.' &&
           format[at + 2] == '1' && format[at + 3] == 'f')) {
    ++at;  // a format without it does not compile: its end is passed
  }
  return at;
}

// `kFormat` with its first "%.1f" replaced by the text `kValue` (no '%' in
// it), as the characters of a format.
template <const char* kFormat, const char* kValue>
constexpr auto FixedWrittenChars() {
  constexpr size_t kAt = FixedConversionAt(kFormat);
  constexpr size_t kRest = kAt + 4;  // what follows the conversion
  std::array<char,
             format::TextLength(kFormat) - 4 + format::TextLength(kValue) + 1>
      chars{};
  size_t end = 0;
  for (size_t k = 0; k < kAt; ++k) {
    chars[end++] = kFormat[k];
  }
  for (size_t k = 0; kValue[k] != '\0'; ++k) {
    chars[end++] = kValue[k];
  }
  for (size_t k = kRest; kFormat[k] != '\0'; ++k) {
    chars[end++] = kFormat[k];
  }
  return chars;
}

// The comments notice of a function without a comment line: its
// percentage, 0.0, written into the format, so that the most frequent form
// of the notice converts no double.
constexpr char kZeroPercent[] = "0.0";
constexpr const char* kMsgNoFunctionComments = format::StaticText<
    FixedWrittenChars<kMsgFunctionComments, kZeroPercent>()>::kText;

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '~' ||
         c == '_';
}

// Drops one trailing line end from the function name before it is shown.
[[gnu::always_inline]] inline void TrimFunctionName(RunContext* ctx) {
  std::string& name = ctx->FunctionName;
  if (!name.empty() && (name.back() == '\n' || name.back() == '\r')) {
    name.pop_back();
  }
}

// The index where the comment that ends at `close` (its '/') opens, or -1.
long CommentOpener(const char* text, long close) {
  for (long q = close - 2; q >= 1; --q) {
    if (text[q - 1] == '/' && text[q] == '*') {
      return q - 1;
    }
  }
  return -1;
}

// The index of the first '/' of the last "//" whose second '/' stands at
// or before p; -1 when there is none.
long LastLineComment(const char* text, long p) {
  while (p >= 1) {
    const void* slash = memrchr(text + 1, '/', static_cast<size_t>(p));
    if (slash == nullptr) {
      return -1;
    }
    long j = static_cast<const char*>(slash) - text;
    if (text[j - 1] == '/') {
      return j - 1;
    }
    p = j - 1;
  }
  return -1;
}

// A character that the name collected backwards does not simply take:
// '(', '/' and '*' and the blanks.
inline bool StopsName(char c) {
  return c == '(' || c == '/' || c == '*' || IsBlank(c);
}

#if defined(__SSE2__)
// The last of the places `mask` marks from `base` whose character
// StopsName, or -1.
inline long LastStopAmong(const char* text, long base, unsigned mask) {
  while (mask != 0) {
    int bit = 31 - __builtin_clz(mask);
    if (StopsName(text[base + bit])) {
      return base + bit;
    }
    mask &= ~(1u << bit);
  }
  return -1;
}
#endif

// The last position at or before p whose character StopsName, or -1. When
// kPadded, the 16 bytes from the text's start can be read, and the last
// stretch before p shorter than a block is looked at in one.
template <bool kPadded>
[[gnu::always_inline]] inline long LastNameStop(const char* text, long p) {
#if defined(__SSE2__)
  // The characters that StopsName are all at most '/'.
  for (; p >= 15; p -= 16) {
    long at = LastStopAmong(text, p - 15, PlacesAtMost(text + p - 15, '/'));
    if (at >= 0) {
      return at;
    }
  }
  if constexpr (kPadded) {
    if (p < 0) {
      return -1;
    }
    // The places 0 .. p.
    return LastStopAmong(text, 0, PlacesAtMost(text, '/') & ((2u << p) - 1));
  }
#endif
  while (p >= 0 && !StopsName(text[p])) {
    --p;
  }
  return p;
}

// CollectName character by character, for a name with a block comment or
// a '/' in it, or one that ends at a stop.
[[gnu::noinline]] void CollectNameByCharacter(const char* text, long p,
                                              std::string* name) {
  // Each character is put in front of the last one, into the end of *name;
  // what stays unwritten is dropped.
  name->resize(static_cast<size_t>(p) + 1);
  long out = p + 1;
  while (p >= 0) {
    char c = text[p];
    if (c == '(') {
      break;
    }
    if (c == '/' && p > 0 && text[p - 1] == '*') {
      // Skip back over a block comment and the blanks before it.
      p = CommentOpener(text, p) - 1;
      while (p > 0 && IsBlank(text[p])) {
        --p;
      }
      if (p < 0) {
        break;
      }
      continue;
    }
    (*name)[static_cast<size_t>(--out)] = c;
    --p;
    if (p < 0 || text[p] == '*' || IsBlank(text[p])) {
      break;
    }
  }
  name->erase(0, static_cast<size_t>(out));
}

// Collects the name that ends at p (a character that is no blank)
// backwards into *name: up to a '(', or up to and without a '*' or a blank
// before a character taken; a block comment is passed over with the blanks
// before it. kPadded as for LastNameStop.
template <bool kPadded>
[[gnu::always_inline]] inline void CollectName(const char* text, long p,
                                               std::string* name) {
  // Mostly the name is one run up to a '(', a '*', a blank or the text's
  // start: one copy.
  long stop = LastNameStop<kPadded>(text, p);
  if (stop < p && (stop < 0 || text[stop] != '/')) [[likely]] {
    name->assign(text + stop + 1, static_cast<size_t>(p - stop));
    return;
  }
  CollectNameByCharacter(text, p, name);
}

}  // namespace

long SpacesBefore(const LineRecord& rec, long i, const RunContext* ctx) {
  return ctx->SpaceCount -
         CountSpaces(rec.text + i + 1, rec.scan_length - i - 1);
}

namespace {

// NextCharAt(text, p) == '*', with no call when the character after p is
// itself the next one: no blank, no '/' and not the text's end.
inline bool StarFollows(const char* text, long p) {
  char c = text[p + 1];
  if (c == '/' || c == '\0' || IsBlank(c)) {
    return NextCharAt(text, p) == '*';
  }
  return c == '*';
}

// Moves *p from the '(' of a pointer declarator, a '*' after it, to where
// its name ends: before the next '('. False, *p just after the '(', when
// the text holds one '(' only: the search ends there.
[[gnu::noinline]] bool PointerDeclarator(const char* text, long* p) {
  long q = *p + 1;
  *p = q;
  const char* first_paren = std::strchr(text, '(');
  if (first_paren == nullptr || first_paren == std::strrchr(text, '(')) {
    return false;
  }
  long length = static_cast<long>(std::strlen(text));
  while (q < length && text[q] != '(' && NextCharAt(text, q) != '*') {
    ++q;
  }
  *p = q;
  return true;
}

// GetFunction from p, which stands before the text's end and in front of
// any "//" comment; FunctionName is empty. kPadded as for LastNameStop.
template <bool kPadded>
[[gnu::always_inline]] inline long NameBefore(const char* text, long p,
                                              RunContext* ctx) {
  if (StarFollows(text, p)) [[unlikely]] {
    // A pointer declarator: the name is inside, before the next '('.
    if (!PointerDeclarator(text, &p)) {
      return p;
    }
  }
  long start = p;
  --p;
  while (p > 0 && (IsBlank(text[p]) || text[p] == ')')) {
    --p;
  }
  std::string& name = ctx->FunctionName;
  if (p >= 0 && !IsBlank(text[p])) {
    CollectName<kPadded>(text, p, &name);
  }
  if (!name.empty() && IsNameStart(name[0])) {
    ctx->FunctionPending = 1;
  }
  ctx->KrDeclarationSeen = 0;
  return start;
}

}  // namespace

long GetFunction(const char* text, long p, RunContext* ctx) {
  ctx->FunctionName.clear();
  // The search starts at the text's end when it ends before p.
  if (p >= 0) {
    const void* nul = std::memchr(text, '\0', static_cast<size_t>(p) + 1);
    if (nul != nullptr) {
      p = static_cast<const char*>(nul) - text - 1;
    }
  }
  // The name search starts in front of a "//" comment.
  long comment = LastLineComment(text, p);
  if (comment >= 0) {
    p = comment;
  }
  return NameBefore<false>(text, p, ctx);
}

namespace {

// GetFunctionInPiece, inlined into its callers here.
[[gnu::always_inline]] inline long NameInPiece(const LineRecord& rec, long p,
                                               RunContext* ctx) {
  if (p >= rec.length) {
    return GetFunction(rec.text, p, ctx);
  }
  // A piece holds no NUL before its length, and the bytes after it can be
  // read: only a '/' at 1 .. p asks for the search for a "//" comment.
  ctx->FunctionName.clear();
  if (p >= 1 && FindFirstOf(rec.text, 1, p + 1, '/', '/', '/') <= p) {
    long comment = LastLineComment(rec.text, p);
    if (comment >= 0) {
      p = comment;
    }
  }
  return NameBefore<true>(rec.text, p, ctx);
}

}  // namespace

long GetFunctionInPiece(const LineRecord& rec, long p, RunContext* ctx) {
  return NameInPiece(rec, p, ctx);
}

void TakeFunctionName(const LineRecord& rec, long i, RunContext* ctx) {
  if (i == rec.first_visible && NextCharAt(rec.text, i) != '*') {
    // The name stands on the line before, as in old-style definitions.
    if (ctx->CodeLines == 0) {
      ctx->CarriedStateRead = 1;
    }
    GetFunction(ctx->PrevCodeLine.c_str(),
                static_cast<long>(ctx->PrevCodeLine.size()) - 1, ctx);
  } else {
    NameInPiece(rec, i, ctx);
  }
  if (ctx->InClassBody && ctx->FunctionName.find("::") == std::string::npos) {
    ctx->FunctionName = ctx->ClassName + "::" + ctx->FunctionName;
  }
}

long GetCycloComplexity(const RunContext* ctx) {
  return 1 + ctx->FuncWhileCount + ctx->FuncIfCount + ctx->FuncGotoCount +
         ctx->FuncCaseCount;
}

long GetTestComplexity(const RunContext* ctx) {
  return ctx->FuncComparisonCount + ctx->FuncLogicalCount;
}

long GetComplexity(const RunContext* ctx) {
  return GetCycloComplexity(ctx) + GetTestComplexity(ctx);
}

void FunctionBegin(RunContext* ctx) {
  TrimFunctionName(ctx);
  const std::string_view name = ctx->FunctionName;
  if (ctx->NoticeMode) {
    // The rule, the begin line and the notices' title in one format.
    if (ctx->TemplatePending) {
      Print<kJoined<kUnderscoreLine, kBeginTemplateLine, kLineEnd,
                    kCentered<kNoticesTitle>>>(ctx, name, ctx->PhysicalLines,
                                               ctx->TemplateText.c_str());
    } else {
      EmitFormatInline<kJoined<kUnderscoreLine, kBeginLine, kLineEnd,
                               kCentered<kNoticesTitle>>>(ctx->Out, name,
                                                          ctx->PhysicalLines);
    }
  } else if (ctx->TemplatePending) {
    Print<kBeginTemplateLine>(ctx, name, ctx->PhysicalLines,
                              ctx->TemplateText.c_str());
  } else {
    Print<kBeginLine>(ctx, name, ctx->PhysicalLines);
  }
  ctx->TemplatePending = 0;
}

void EmitFunction(RunContext* ctx, const char* line) {
  TrimFunctionName(ctx);
  if (ctx->TemplateMode && ctx->TemplatePending) {
    const char* start = Ltrim(line);
    const char* rest = start;
    if (*rest == '{') {
      ++rest;
      while (IsBlank(*rest)) {
        ++rest;
      }
    }
    bool lone_brace = *start == '{' && (*rest == '\n' || *rest == '\0');
    if (!lone_brace) {
      Print<kTemplateLine>(ctx, TemplateLineText(line).c_str(),
                           ctx->PhysicalLines);
    }
    ctx->TemplatePending = 0;
    return;
  }
  if (ctx->TemplatePending && !ctx->TemplateMode) {
    Print<kNameTemplateLine>(ctx, ctx->FunctionName.c_str(),
                             ctx->TemplateText.c_str());
  } else {
    Print<kNameLine>(ctx, ctx->FunctionName.c_str());
  }
  if (ctx->CommentDocMode) {
    DashRule(ctx);
  }
  if (ctx->NoticeMode) {
    PutText(ctx, "\n");
  }
  ctx->TemplatePending = 0;
}

void FunctionEnd(RunContext* ctx) {
  TrimFunctionName(ctx);
  Print<kEndLine>(ctx, std::string_view(ctx->FunctionName), ctx->PhysicalLines);
}

namespace {

// The lines that close a function's block, each form in one format: the
// end line when kEnd, the complexities, the LoC line, the rule when
// kNotices, the line end.
template <bool kEnd, bool kNotices>
void PutFunctionClose(long loc, long eloc, long comments, long blanks,
                      long lines, RunContext* ctx) {
  static constexpr const char* kClose =
      kNotices ? kJoined<kSumLine, kUnderscoreLine, kLineEnd>
               : kJoined<kSumLine, kLineEnd>;
  const std::string_view name = ctx->FunctionName;
  long cyclomatic = GetCycloComplexity(ctx);
  long comparative = GetTestComplexity(ctx);
  if (!ctx->ComplexityMode) {
    if constexpr (kEnd) {
      Print<kJoined<kEndLine, kClose>>(ctx, name, ctx->PhysicalLines, loc, eloc,
                                       comments, blanks, lines);
    } else {
      Print<kClose>(ctx, loc, eloc, comments, blanks, lines);
    }
  } else if constexpr (kEnd) {
    EmitFormatInline<kJoined<kEndLine, kComplexityLine, kClose>>(
        ctx->Out, name, ctx->PhysicalLines, cyclomatic, comparative,
        cyclomatic + comparative, loc, eloc, comments, blanks, lines);
  } else {
    Print<kJoined<kComplexityLine, kClose>>(ctx, cyclomatic, comparative,
                                            cyclomatic + comparative, loc, eloc,
                                            comments, blanks, lines);
  }
}

}  // namespace

void ShowFunction(long loc, long eloc, long comments, long blanks, long lines,
                  RunContext* ctx) {
  if (ctx->CommentDocMode) {
    return;
  }
  if (ctx->NoticeMode) {
    PutFunctionClose<false, true>(loc, eloc, comments, blanks, lines, ctx);
  } else {
    PutFunctionClose<false, false>(loc, eloc, comments, blanks, lines, ctx);
  }
}

void FunctionStart(const LineRecord& rec, long i, RunContext* ctx) {
  if (ctx->FunctionMode || ctx->ListFunctionMode || ctx->TemplateMode) {
    ctx->FunctionStartLine = rec.line;
    if (ctx->NoticeMode && !ctx->ListFunctionMode) {
      FunctionBegin(ctx);
    } else {
      EmitFunction(ctx, rec.text);
    }
  }
  ++ctx->FunctionCount;
  ctx->FuncStartCodeLines = ctx->CodeLines;
  ctx->FuncStartCommentLines = ctx->CommentLines;
  ctx->FuncStartBlankLines = ctx->BlankLines;
  ctx->FuncStartLoneLines = ctx->BraceOnlyLines + ctx->ParenOnlyLines;
  ctx->FuncStartSpaces = SpacesBefore(rec, i, ctx);
  ctx->FuncStartChars = ctx->CharCount;
  ctx->FuncSwitchCount = ctx->FuncDefaultCount = ctx->FuncCaseCount = 0;
  ctx->FuncBreakCount = ctx->FuncWhileCount = ctx->FuncIfCount = 0;
  ctx->FuncComparisonCount = ctx->FuncGotoCount = ctx->FuncLogicalCount = 0;
  ctx->BraceDepth = ctx->BracketDepth = ctx->ParenDepth = 0;
}

namespace {

// A maximum of 0 counts as unset and is simply replaced.
void KeepMax(long* maximum, long value) {
  if (value > *maximum) {
    *maximum = value;
  }
}

// The largest and smallest LoC; a pair of zeros means none yet.
void KeepExtremes(long* maximum, long* minimum, long loc) {
  if (*maximum == 0 && *minimum == 0) {
    *maximum = *minimum = loc;
  } else if (loc > *maximum) {
    *maximum = loc;
  } else if (loc <= *minimum) {
    *minimum = loc;
  }
}

// The ten checks at the end of a function.
void FunctionChecks(long loc, long comments, float white, RunContext* ctx) {
  bool show = ctx->NoticeMode != 0;
  if (ctx->EllipsisSeen && RaiseNotice(ctx, NoticeEllipsis)) {
    ctx->EllipsisSeen = 0;
    if (show) {
      Print<kMsgEllipsis>(ctx, ctx->PhysicalLines);
    }
  }
  long name_length = static_cast<long>(ctx->FunctionName.size());
  if (name_length > 32 && RaiseNotice(ctx, NoticeFunctionNameLength) && show) {
    Print<kMsgFunctionNameLength>(ctx, ctx->FunctionName.c_str(), name_length);
  }
  if (ctx->NonAnsiHeader && RaiseNotice(ctx, NoticeNonAnsiFunction) && show) {
    PutText(ctx, kMsgNonAnsiFunction);
  }
  if (ctx->BracketDepth != 0 && RaiseNotice(ctx, NoticeBracketBalance) &&
      show) {
    PutText(ctx, kMsgBracketBalance);
  }
  if (ctx->ParenDepth != 0 && RaiseNotice(ctx, NoticeParenBalance) && show) {
    PutText(ctx, kMsgParenBalance);
  }
  if (ctx->FuncSwitchCount > ctx->FuncDefaultCount &&
      RaiseNotice(ctx, NoticeSwitchDefault) && show) {
    PutText(ctx, kMsgSwitchDefault);
  }
  if (ctx->FuncCaseCount > ctx->FuncBreakCount &&
      RaiseNotice(ctx, NoticeCaseBreak) && show) {
    PutText(ctx, kMsgCaseBreak);
  }
  long lines = loc + comments;
  if (lines > 0 &&
      static_cast<double>(comments) / static_cast<double>(lines) <
          static_cast<double>(ctx->MinCommentPercent) / 100.0 &&
      RaiseNotice(ctx, NoticeFunctionComments) && show) {
    if (comments == 0) {
      Print<kMsgNoFunctionComments>(ctx, ThresholdInt(ctx->MinCommentPercent));
    } else {
      Print<kMsgFunctionComments>(
          ctx,
          100.0 * static_cast<double>(comments) / static_cast<double>(lines),
          ThresholdInt(ctx->MinCommentPercent));
    }
  }
  if (white < ctx->MinWhitePercent &&
      RaiseNotice(ctx, NoticeFunctionWhiteSpace) && show) {
    Print<kMsgFunctionWhiteSpace>(ctx, static_cast<double>(white),
                                  ThresholdInt(ctx->MinWhitePercent));
  }
  if (loc > ctx->MaxFunctionLoc && RaiseNotice(ctx, NoticeFunctionLoc) &&
      show) {
    Print<kMsgFunctionLoc>(ctx, ctx->MaxFunctionLoc);
  }
}

}  // namespace

namespace {

// KeepRunExtremes, inlined into FunctionFinish.
[[gnu::always_inline]] inline void KeepExtremesOfRun(long loc, long cyclomatic,
                                                     long comparative,
                                                     long functional,
                                                     RunContext* ctx) {
  KeepExtremes(&ctx->RunMaxFunctionLoc, &ctx->RunMinFunctionLoc, loc);
  KeepMax(&ctx->RunMaxCyclomatic, cyclomatic);
  KeepMax(&ctx->RunMaxComparative, comparative);
  KeepMax(&ctx->RunMaxFunctional, functional);
  if (ctx->KeepFunctionLog) {
    ctx->FunctionLog.push_back({loc, cyclomatic, comparative, functional});
  }
}

}  // namespace

void KeepRunExtremes(long loc, long cyclomatic, long comparative,
                     long functional, RunContext* ctx) {
  KeepExtremesOfRun(loc, cyclomatic, comparative, functional, ctx);
}

void FunctionFinish(const LineRecord& rec, long i, RunContext* ctx) {
  if (ctx->BraceDepth > 0 || ctx->ParenDepth > 0 || !ctx->FunctionPending ||
      !(ctx->FunctionMode || ctx->ListFunctionMode)) {
    return;
  }
  if (ctx->FunctionCount == 0) {
    // No function began in this file: the snapshots are an earlier file's.
    ctx->CarriedStateRead = 1;
  }
  long loc = ctx->CodeLines - ctx->FuncStartCodeLines + 1;
  long eloc = loc - ((ctx->BraceOnlyLines + ctx->ParenOnlyLines) -
                     ctx->FuncStartLoneLines);
  long comments = ctx->CommentLines - ctx->FuncStartCommentLines;
  long blanks = ctx->BlankLines - ctx->FuncStartBlankLines;
  long chars = ctx->CharCount - ctx->FuncStartChars;
  float white =
      chars <= 0
          ? 0.0f
          : static_cast<float>(100.0 *
                               static_cast<double>(SpacesBefore(rec, i, ctx) -
                                                   ctx->FuncStartSpaces) /
                               static_cast<double>(chars));
  FunctionChecks(loc, comments, white, ctx);
  if (!ctx->ListFunctionMode) {
    ctx->FunctionEndLine = rec.line;
    long lines = ctx->FunctionEndLine - ctx->FunctionStartLine + 1;
    if (ctx->NoticeMode && !ctx->CommentDocMode) {
      // FunctionEnd and ShowFunction in one format.
      TrimFunctionName(ctx);
      PutFunctionClose<true, true>(loc, eloc, comments, blanks, lines, ctx);
    } else {
      if (ctx->NoticeMode) {
        FunctionEnd(ctx);
      }
      ShowFunction(loc, eloc, comments, blanks, lines, ctx);
    }
  }
  ctx->FunctionCodeLines += loc;
  KeepExtremes(&ctx->FileMaxFunctionLoc, &ctx->FileMinFunctionLoc, loc);
  long cyclomatic = GetCycloComplexity(ctx);
  long comparative = GetTestComplexity(ctx);
  long functional = cyclomatic + comparative;
  ctx->FileFunctionalSum += functional;
  ctx->FileCyclomaticSum += cyclomatic;
  ctx->FileComparativeSum += comparative;
  KeepMax(&ctx->FileMaxCyclomatic, cyclomatic);
  KeepMax(&ctx->FileMaxComparative, comparative);
  KeepMax(&ctx->FileMaxFunctional, functional);
  KeepExtremesOfRun(loc, cyclomatic, comparative, functional, ctx);
  ctx->EnumState = ctx->StructState = ctx->TypedefPending = 0;
  ctx->PreprocessorLine = ctx->KrDeclarationSeen = ctx->NonAnsiHeader = 0;
  ctx->BraceDepth = 0;
  ctx->FunctionPending = 0;
  ClearScope(ctx);
}

}  // namespace qvx
