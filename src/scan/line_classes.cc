#include "scan/line_classes.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/line_reader.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {

// The comment and literal state of the file, carried from line to line.
struct ClassState {
  bool block;         // inside /* */
  bool line_comment;  // after // (continued by a backslash)
  bool str;           // inside "..."
  bool chr;           // inside '...'
  long block_start;   // line on which the block comment began
};

// The classes of one line, gathered character by character.
struct LineClasses {
  bool blank;
  bool code = false;
  long comments = 0;
  char lone = 0;    // the lone brace or parenthesis the line may be
  long lone_seen = 0;  // how often it was met in code
};

// One character of the line, as the full scanner classifies it.
inline void Step(const char* text, long i, long line, ClassState* s,
                 LineClasses* lc) {
  char c = text[i];
  if (lc->blank && IsVisible(c)) {
    lc->blank = false;
  }
  if (!lc->blank && !lc->code && !s->block && !s->line_comment && c != '/') {
    lc->code = true;
  }
  switch (c) {
    case '"':
      if (!s->block && !s->line_comment && !s->chr && Unescaped(text, i)) {
        s->str = !s->str;
      }
      break;
    case '\'':
      if (!s->block && !s->str && !s->line_comment && Unescaped(text, i)) {
        s->chr = !s->chr;
      }
      break;
    case '/':
      if (!s->str && !s->block && !s->chr && !s->line_comment) {
        if (text[i + 1] == '*') {
          s->block = true;
          s->block_start = line;
        } else if (text[i + 1] == '/') {
          s->line_comment = true;
          ++lc->comments;
        }
      }
      break;
    case '*':
      // The '*' of an opener may close its own comment: "/*/" ends at once.
      if (s->block && !s->str && !s->chr && !s->line_comment &&
          text[i + 1] == '/') {
        s->block = false;
        lc->comments += line - s->block_start + 1;
      }
      break;
    default:
      if (c == lc->lone && !s->block && !s->line_comment && !s->str &&
          !s->chr) {
        ++lc->lone_seen;
      }
      break;
  }
}

// The position of the first of the characters of `set` (one to three,
// repeated to fill three) in text[from, n), or n. The bytes up to 16 past
// n are readable (the line reader leaves room behind every piece).
inline long FindFirst(const char* text, long from, long n, char a, char b,
                      char c) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  for (long i = from; i < n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
        _mm_cmpeq_epi8(v, vc));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) {
      long at = i + __builtin_ctz(mask);
      return at < n ? at : n;
    }
  }
  return n;
#else
  for (long i = from; i < n; ++i) {
    if (text[i] == a || text[i] == b || text[i] == c) {
      return i;
    }
  }
  return n;
#endif
}

// The last position, from i on, of a run of characters that cannot change
// the line's classes; called once the line is known not to be blank and
// to hold code or be inside a comment.
inline long SkipRun(const char* text, long i, long n, const ClassState& s) {
  if (s.line_comment) {
    return n - 1;
  }
  long next;
  if (s.block) {
    next = FindFirst(text, i + 1, n, '*', '*', '*');
  } else if (s.str) {
    next = FindFirst(text, i + 1, n, '"', '"', '"');
  } else if (s.chr) {
    next = FindFirst(text, i + 1, n, '\'', '\'', '\'');
  } else {
    next = FindFirst(text, i + 1, n, '"', '\'', '/');
  }
  return next - 1;
}

#if defined(__SSE2__)
// Takes the whole lines at the start of `ready` that are shorter than a
// piece. Those whose classes follow from a glance are counted here: in
// code, a line without quotes or '/' (blank, or code unless its first
// visible character is a brace or a parenthesis, which may make it a lone
// one); inside a block comment, a line without "*/". The others go to
// CountLine. Returns the bytes taken.
size_t CountWholeLines(std::string_view ready, RunContext* ctx) {
  const char* const base = ready.data();
  const long end = static_cast<long>(ready.size());
  const __m128i nl = _mm_set1_epi8('\n');
  const __m128i dquote = _mm_set1_epi8('"');
  const __m128i squote = _mm_set1_epi8('\'');
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i star = _mm_set1_epi8('*');
  // Visible characters, 0x21 to 0x7e, become -128 to -35.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 0x21));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(0x80 + 0x5e - 0x100));
  long pos = 0;
  long code = 0, blanks = 0, chars = 0;
  while (pos < end) {
    const bool in_block = ctx->InBlockComment != 0;
    const bool in_code = !in_block && !ctx->InString && !ctx->InCharLiteral &&
                         !ctx->InLineComment;
    long first_visible = -1;
    long eol = -1;
    bool plain = in_code || in_block;
    for (long p = pos; p < end && p - pos < 512; p += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p));
      unsigned ends =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl)));
      if (plain) {
        unsigned below = ends != 0 ? (ends & -ends) - 1 : 0xffffu;
        unsigned stops;
        if (in_block) {
          __m128i next =
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + p + 1));
          stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
              _mm_cmpeq_epi8(v, star), _mm_cmpeq_epi8(next, slash))));
        } else {
          stops = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
              _mm_or_si128(_mm_cmpeq_epi8(v, dquote),
                           _mm_cmpeq_epi8(v, squote)),
              _mm_cmpeq_epi8(v, slash))));
          if (first_visible < 0) {
            unsigned visible = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_cmplt_epi8(_mm_add_epi8(v, shift), limit)));
            visible &= below;
            if (visible != 0) {
              first_visible = p + __builtin_ctz(visible);
            }
          }
        }
        if ((stops & below) != 0) {
          plain = false;
        }
      }
      if (ends != 0) {
        eol = p + __builtin_ctz(ends);
        break;
      }
    }
    // A line that is not whole here, or as long as a piece, is left to the
    // reader.
    if (eol < 0 || eol >= end || eol - pos >= 511) {
      break;
    }
    ++ctx->PhysicalLines;
    if (plain && in_code && first_visible >= 0 && first_visible < eol) {
      char c = base[first_visible];
      plain = c != '{' && c != '}' && c != '(' && c != ')';
    }
    if (!plain) {
      CountLine(std::string_view(base + pos, static_cast<size_t>(eol - pos + 1)),
                ctx->PhysicalLines, ctx);
    } else {
      if (in_code) {
        if (first_visible < 0 || first_visible >= eol) {
          ++blanks;
        } else {
          ++code;
        }
      }
      chars += eol - pos;
    }
    pos = eol + 1;
  }
  ctx->CodeLines += code;
  ctx->BlankLines += blanks;
  ctx->CharCount += chars;
  return static_cast<size_t>(pos);
}
#endif

}  // namespace

void CountLines(LineReader* reader, RunContext* ctx) {
  std::string_view piece;
  for (;;) {
#if defined(__SSE2__)
    reader->Skip(CountWholeLines(reader->Ready(), ctx));
#endif
    if (!reader->Next(&piece)) {
      return;
    }
    ++ctx->PhysicalLines;
    CountLine(piece, ctx->PhysicalLines, ctx);
  }
}

bool LineClassesSuffice(const RunContext& ctx) {
  return !ctx.FunctionMode && !ctx.ListFunctionMode && !ctx.ComplexityMode &&
         !ctx.MemoryMode && !ctx.NoticeMode && !ctx.VerboseMode &&
         !ctx.MacroMode && !ctx.IdentifyClasses && !ctx.TemplateMode &&
         !ctx.DeterministicMode && !ctx.CommentDocMode && !ctx.WorkFileMode &&
         !ctx.Benchmark && !ctx.PrintListing;
}

void CountLine(std::string_view piece, long line, RunContext* ctx) {
  const char* text = piece.data();
  if (text == nullptr) {
    return;
  }
  const long length = static_cast<long>(piece.size());
  const long n =
      length > 0 && text[length - 1] == '\n' ? length - 1 : length;
  ctx->CharCount += n;
  ClassState s{ctx->InBlockComment != 0, ctx->InLineComment != 0,
               ctx->InString != 0, ctx->InCharLiteral != 0,
               ctx->BlockCommentStartLine};
  LineClasses lc{!s.block};
  long i = 0;
  if (!s.block && !s.line_comment && !s.str && !s.chr) {
    // The characters before the first visible one change nothing.
    while (i < n && !IsVisible(text[i])) {
      ++i;
    }
    // A lone brace or parenthesis is walked character by character,
    // counting each time it is met (a lone CR may end the lone part and
    // leave more text behind it).
    char c = text[i];
    if ((c == '{' || c == '}' || c == '(' || c == ')') && SingleChar(text, c)) {
      lc.lone = c;
      for (; i < n; ++i) {
        Step(text, i, line, &s, &lc);
      }
    }
  } else if (s.block) {
    // Inside a comment only a '*' can matter.
    i = FindFirst(text, 0, n, '*', '*', '*');
  }
  for (; i < n; ++i) {
    Step(text, i, line, &s, &lc);
    if (!lc.blank && (lc.code || s.block || s.line_comment)) {
      i = SkipRun(text, i, n, s);
    }
  }
  if (lc.blank) {
    ++ctx->BlankLines;
  }
  if (lc.code) {
    ++ctx->CodeLines;
  }
  if (lc.lone == '{' || lc.lone == '}') {
    ctx->BraceOnlyLines += lc.lone_seen;
  } else if (lc.lone != 0) {
    ctx->ParenOnlyLines += lc.lone_seen;
  }
  ctx->CommentLines += lc.comments;
  ctx->InBlockComment = s.block;
  ctx->InString = s.str;
  ctx->InCharLiteral = s.chr;
  ctx->BlockCommentStartLine = s.block_start;
  // A backslash at the end continues the line, and a line comment with it.
  ctx->InLineComment = s.line_comment && LastVisible(text, n) == '\\';
}

}  // namespace qvx
