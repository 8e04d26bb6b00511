#include "scan/line_scanner.h"

#include <cstdint>
#include <cstring>

#include "notice/notice.h"
#include "recognise/class_name.h"
#include "recognise/macro.h"
#include "scan/line_record.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {

// The -d and -C traces, printed before the line's counters move.
void LineTraces(const LineRecord& rec, RunContext* ctx) {
  if (ctx->DeterministicMode) {
    Print(ctx, "\n  Line %ld: %s  LOC Type(s):", ctx->PhysicalLines, rec.text);
    if (rec.blank) {
      PutText(ctx, " <Blank>");
    }
    if (rec.has_code && rec.non_effective) {
      PutText(ctx, " <Code Non-Effective>");
    }
    if (rec.has_code && !rec.non_effective) {
      PutText(ctx, " <Code>");
    }
    if (rec.has_block_comment) {
      PutText(ctx, " <C Comment>");
    }
    if (ctx->InLineComment) {
      PutText(ctx, " <C++ Comment>");
    }
    PutText(ctx, "\n");
  }
  if (ctx->CommentDocMode && (rec.has_block_comment || ctx->InLineComment)) {
    Print(ctx, "  %s", Ltrim(rec.text));
  }
}

// The -t trace of a code line while a template waits for its declaration.
void TemplateTrace(const LineRecord& rec, RunContext* ctx) {
  if (!ctx->TemplatePending || !ctx->TemplateMode || !ctx->FunctionMode) {
    return;
  }
  Print(ctx, "  %-59s Line %7ld\n", TemplateLineText(rec.text).c_str(),
        ctx->PhysicalLines);
}

void LineLengthNotice(const LineRecord& rec, RunContext* ctx) {
  if (rec.scan_length > 80 && RaiseNotice(ctx, NoticeLineLength) &&
      ctx->NoticeMode) {
    Print(ctx, kMsgLineLength, ctx->PhysicalLines, rec.scan_length);
    if (!ctx->FunctionPending) {
      PutText(ctx, "\n");
    }
  }
}

// How a character of code is handled once the line's leading part is
// settled: inert characters change nothing (the keyword step ignores them
// and they are not delimiters); a letter that may begin a keyword matters
// only at the start of a word. Which characters are inert depends on two
// things that change only at characters that are always visited: notice
// mode ('+', '-' and '.' are looked at only then) and whether the scan is
// inside an if or while condition ('=', '<' and '>' count only there).
// A starter is inert but may stand before a keyword. The line end and the
// NUL after the scanned range count as mattering, so that a run stops there.
enum CodeClass : unsigned char { kInert, kStarter, kMatters };

struct CodeClassTable {
  CodeClass code[256];
  constexpr CodeClassTable(bool notices, bool condition) : code() {
    for (int c = 0; c < 256; ++c) {
      code[c] = kInert;
    }
    for (const char* p = "()[];?|&{}#\"'/\n"; *p; ++p) {
      code[static_cast<unsigned char>(*p)] = kMatters;
    }
    code[0] = kMatters;
    for (const char* p = notices ? "+-." : ""; *p; ++p) {
      code[static_cast<unsigned char>(*p)] = kMatters;
    }
    code[static_cast<unsigned char>(' ')] = kStarter;
    code[static_cast<unsigned char>('\t')] = kStarter;
    for (const char* p = "=<>"; *p; ++p) {
      code[static_cast<unsigned char>(*p)] = condition ? kMatters : kInert;
    }
    if (!condition) {
      code[static_cast<unsigned char>('=')] = kStarter;
    }
  }
};

constexpr CodeClassTable kCodeClass[2][2] = {
    {CodeClassTable(false, false), CodeClassTable(false, true)},
    {CodeClassTable(true, false), CodeClassTable(true, true)}};

// What may stand before a keyword's first letter, and the pairs of letters
// that begin a keyword: a word that begins otherwise is no keyword.
struct WordStartTable {
  bool starts_word[256];
  uint64_t pairs[1024];
  constexpr WordStartTable() : starts_word(), pairs() {
    for (int c = 0; c < 256; ++c) {
      starts_word[c] = false;
    }
    for (const char* p = " \t;)=("; *p; ++p) {
      starts_word[static_cast<unsigned char>(*p)] = true;
    }
    for (int k = 0; k < 1024; ++k) {
      pairs[k] = 0;
    }
    const char* const kPairs[] = {
        "_e", "ab", "al", "as", "bo", "br", "ca", "cl", "co", "de",
        "do", "dy", "el", "en", "ex", "fa", "fo", "fr", "go", "if",
        "ma", "mu", "na", "ne", "op", "ov", "pr", "pu", "re", "st",
        "sw", "te", "th", "tr", "ty", "un", "us", "vi", "wc", "wh"};
    for (const char* pair : kPairs) {
      unsigned key = static_cast<unsigned char>(pair[0]) * 256u +
                     static_cast<unsigned char>(pair[1]);
      pairs[key / 64] |= uint64_t{1} << (key % 64);
    }
  }
  constexpr bool BeginsKeyword(unsigned char a, unsigned char b) const {
    unsigned key = a * 256u + b;
    return (pairs[key / 64] >> (key % 64)) & 1;
  }
};

constexpr WordStartTable kWordStart;

// A scope check armed on an earlier line is tested at every code character.
inline bool ScopeTestArmed(const RunContext* ctx) {
  return ctx->ScopeKeyword > 0 && ctx->ScopeCheckLine > 0 &&
         ctx->PhysicalLines > ctx->ScopeCheckLine;
}

// Returns the last position, from i on, of a run of characters that cannot
// change anything once the line's leading part is settled (it holds code,
// or a comment has begun): the rest of a line comment, the inside of a
// block comment up to its next '*', of a literal up to its next quote, and
// in code every inert character and the letters inside words. Spaces are
// counted per line and the last visible character is found at the end, so
// nothing is lost. While a scope check is armed every code character is
// visited, as the check is made at each.
long SkipInert(const char* text, long i, long n, RunContext* ctx) {
  if (ctx->InLineComment) {
    return n - 1;
  }
  char quote = 0;
  if (ctx->InBlockComment) {
    quote = '*';
  } else if (ctx->InString) {
    quote = '"';
  } else if (ctx->InCharLiteral) {
    quote = '\'';
  }
  if (quote != 0) {
    const void* next =
        std::memchr(text + i + 1, quote, static_cast<size_t>(n - i - 1));
    return next ? static_cast<const char*>(next) - text - 1 : n - 1;
  }
  if (ScopeTestArmed(ctx)) {
    while (i + 1 < n && (text[i + 1] == ' ' || text[i + 1] == '\t')) {
      ++i;
    }
    return i;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const CodeClass* code =
      kCodeClass[ctx->NoticeMode ? 1 : 0]
                [ctx->InIfCondition || ctx->InWhileCondition ? 1 : 0]
                    .code;
  // bytes[n] is the line end or the NUL after the piece: runs stop there.
  long j = i + 1;
  if (kWordStart.starts_word[bytes[i]] &&
      kWordStart.BeginsKeyword(bytes[j], bytes[j + 1])) {
    return i;
  }
  for (;;) {
    while (code[bytes[j]] == kInert) {
      ++j;
    }
    if (code[bytes[j]] == kMatters) {
      return (j < n ? j : n) - 1;
    }
    while (code[bytes[j]] == kStarter) {
      ++j;
    }
    if (kWordStart.BeginsKeyword(bytes[j], bytes[j + 1])) {
      return j - 1;
    }
  }
}

}  // namespace

void ParseLine(std::string_view piece, long line, RunContext* ctx) {
  const char* text = piece.data();
  if (text == nullptr) {
    return;
  }
  LineRecord rec{text, static_cast<long>(piece.size()), 0, line};
  if (!ctx->KeyStringFound && ctx->KeyStringSet &&
      piece.find(ctx->KeyString) != std::string_view::npos) {
    ctx->KeyStringFound = 1;
  }
  if (ctx->BraceDepth < 0) {
    ctx->BraceDepth = 0;
  }
  rec.scan_length = rec.length > 0 && text[rec.length - 1] == '\n'
                        ? rec.length - 1
                        : rec.length;
  ctx->CharCount += rec.scan_length;
  if (ctx->InBlockComment) {
    rec.has_block_comment = 1;
    rec.blank = 0;
  }
  LineLengthNotice(rec, ctx);
  if (ctx->ClassNamePending) {
    GetClassname(text, 0, ctx);
  }

  const long n = rec.scan_length;
  ctx->SpaceCount += CountSpaces(text, n);
  for (long i = 0; i < n; ++i) {
    char c = text[i];
    if (rec.blank && IsVisible(c)) {
      rec.first_visible = i;
      rec.blank = 0;
    }
    if (!rec.blank && !rec.has_code && !ctx->InBlockComment &&
        !ctx->InLineComment && c != '/') {
      rec.has_code = 1;
    }
    switch (c) {
      case '\t':
        break;
      case ' ':
        break;  // counted for the whole line above
      case '"':
        if (!ctx->InBlockComment && !ctx->InLineComment &&
            !ctx->InCharLiteral && Unescaped(text, i)) {
          ctx->InString = !ctx->InString;
        }
        break;
      case '\'':
        if (!ctx->InBlockComment && !ctx->InString && !ctx->InLineComment &&
            Unescaped(text, i)) {
          ctx->InCharLiteral = !ctx->InCharLiteral;
        }
        break;
      case '/':
        if (!ctx->InString && !ctx->InBlockComment && !ctx->InCharLiteral &&
            !ctx->InLineComment) {
          if (text[i + 1] == '*') {
            rec.has_block_comment = 1;
            ctx->BlockCommentStartLine = line;
            ctx->InBlockComment = 1;
          } else if (text[i + 1] == '/') {
            ctx->InLineComment = 1;
            ++ctx->CommentLines;
          }
        }
        break;
      case '*':
        // The '*' of an opener may close its own comment: "/*/" ends at once.
        if (ctx->InBlockComment && !ctx->InString && !ctx->InCharLiteral &&
            !ctx->InLineComment && text[i + 1] == '/') {
          rec.has_block_comment = 1;
          ctx->InBlockComment = 0;
          ctx->CommentLines += line - ctx->BlockCommentStartLine + 1;
        }
        break;
      default:
        if (!ctx->InBlockComment && !ctx->InLineComment && !ctx->InString &&
            !ctx->InCharLiteral) {
          if (ctx->ScopeKeyword > 0) {
            ScopeTest(rec, i, ctx);
          }
          KeywordStep(&rec, &i, ctx);
        }
        break;
    }
    if (!rec.blank &&
        (rec.has_code || ctx->InLineComment || ctx->InBlockComment)) {
      i = SkipInert(text, i, n, ctx);
    }
  }
  rec.last_visible = LastVisible(text, n);

  LineTraces(rec, ctx);
  if (rec.blank) {
    ++ctx->BlankLines;
  }
  if (rec.has_code) {
    TemplateTrace(rec, ctx);
    ++ctx->CodeLines;
    ctx->PrevCodeLine.assign(text, static_cast<size_t>(rec.length));
  }
  if (rec.last_visible == '\\') {
    return;  // the line continues on the next one
  }
  if (ctx->InMacro) {
    MacroEndLine(ctx);
  }
  ctx->PreprocessorLine = 0;
  ctx->TypedefPending = 0;
  ctx->DefineLine = 0;
  ctx->InLineComment = 0;
}

}  // namespace qvx
