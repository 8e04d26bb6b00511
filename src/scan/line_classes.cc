#include "scan/line_classes.h"

#include <cstdint>
#include <cstring>
#include <iterator>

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
  char lone = 0;       // the lone brace or parenthesis the line may be
  long lone_seen = 0;  // how often it was met in code
};

// What the counter keeps of a file from line to line beyond the comment
// and literal state: the last code line, which decides whether a lone '{'
// opens a linkage block.
struct ClassTrack {
  std::string_view prev;     // the last code line before the current one
  bool prev_earlier = true;  // it is the earlier file's last one
  std::string kept;          // a copy of it, once its block may go
  bool restart = false;      // a lone '{' needs the full scanner
  // Copies the last code line out of the block that is about to change.
  void Keep() {
    if (!prev_earlier && prev.data() != kept.data()) {
      kept.assign(prev);
      prev = kept;
    }
  }
};

// Whether a lone '{' makes a non-effective line: not when it opens a
// linkage block, which the last code line decides (extern "C" there
// always, __cplusplus there when no brace is open). Before the file's first
// code line that line is the earlier file's, and no brace is open as the
// line begins; when the '{' is the line's only character met in code (a
// lone one without a CR) that settles it. Otherwise the brace depth is only
// known to the full scanner: `restart` is set.
bool LoneBraceCounts(ClassTrack* track, bool only_visit, RunContext* ctx) {
  if (track->prev_earlier) {
    ctx->CarriedLinkageRead = 1;
  }
  if (track->prev.find("extern \"C\"") != std::string_view::npos) {
    return false;
  }
  if (track->prev.find("__cplusplus") != std::string_view::npos) {
    if (!track->prev_earlier || !only_visit) {
      track->restart = true;
    }
    return false;
  }
  return true;
}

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

// The last position, from i on, of a run of characters that cannot change
// the line's classes; called once the line is known not to be blank and
// to hold code or be inside a comment.
inline long SkipRun(const char* text, long i, long n, const ClassState& s) {
  if (s.line_comment) {
    return n - 1;
  }
  long next;
  if (s.block) {
    next = FindFirstOf(text, i + 1, n, '*', '*', '*');
  } else if (s.str) {
    next = FindFirstOf(text, i + 1, n, '"', '"', '"');
  } else if (s.chr) {
    next = FindFirstOf(text, i + 1, n, '\'', '\'', '\'');
  } else {
    next = FindFirstOf(text, i + 1, n, '"', '\'', '/');
  }
  return next - 1;
}

// Classifies one piece as the full scanner does, moving only the counters
// of the line classes (and CharCount).
void CountLine(std::string_view piece, long line, ClassTrack* track,
               RunContext* ctx) {
  const char* text = piece.data();
  if (text == nullptr) {
    return;
  }
  const long length = static_cast<long>(piece.size());
  const long n = length > 0 && text[length - 1] == '\n' ? length - 1 : length;
  ctx->CharCount += n;
  ClassState s{ctx->InBlockComment != 0, ctx->InLineComment != 0,
               ctx->InString != 0, ctx->InCharLiteral != 0,
               ctx->BlockCommentStartLine};
  LineClasses lc{!s.block};
  long i = 0;
  // A line that is a lone brace or parenthesis (blanks around it, up to its
  // end or a CR) counts each time such a character is met in code, which
  // may be behind the CR, wherever the line began: it is walked character
  // by character.
  char c = *Ltrim(text);
  if ((c == '{' || c == '}' || c == '(' || c == ')') && SingleChar(text, c)) {
    lc.lone = c;
    for (; i < n; ++i) {
      Step(text, i, line, &s, &lc);
    }
  } else if (!s.block && !s.line_comment && !s.str && !s.chr) {
    // The characters before the first visible one change nothing.
    while (i < n && !IsVisible(text[i])) {
      ++i;
    }
  } else if (s.block) {
    // Inside a comment only a '*' can matter.
    i = FindFirstOf(text, 0, n, '*', '*', '*');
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
  if (lc.lone == '{') {
    // The line itself may name extern "C" behind its CR, and then no '{'
    // of it counts; other braces behind the CR move the brace depth.
    if (lc.lone_seen > 0 &&
        piece.find("extern \"C\"") == std::string_view::npos &&
        LoneBraceCounts(track, false, ctx)) {
      ctx->BraceOnlyLines += lc.lone_seen;
    }
  } else if (lc.lone == '}') {
    ctx->BraceOnlyLines += lc.lone_seen;
  } else if (lc.lone != 0) {
    ctx->ParenOnlyLines += lc.lone_seen;
  }
  if (lc.code) {
    ++ctx->CodeLines;
    track->prev = piece;
    track->prev_earlier = false;
  }
  ctx->CommentLines += lc.comments;
  ctx->InBlockComment = s.block;
  ctx->InString = s.str;
  ctx->InCharLiteral = s.chr;
  ctx->BlockCommentStartLine = s.block_start;
  // A backslash at the end continues the line, and a line comment with it.
  ctx->InLineComment = s.line_comment && LastVisible(text, n) == '\\';
}

#if defined(__SSE2__)
// What matters of 64 bytes of a block, a bit for each byte.
struct ChunkMasks {
  uint64_t ends;     // '\n'
  uint64_t stops;    // what may change a line in code: the quotes and '/'
  uint64_t closers;  // the '*' of a "*/"
  uint64_t visible;  // 0x21 to 0x7e
};

// Reads p[0, 65).
inline ChunkMasks MasksAt(const char* p) {
  const __m128i nl = _mm_set1_epi8('\n');
  const __m128i dquote = _mm_set1_epi8('"');
  const __m128i squote = _mm_set1_epi8('\'');
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i star = _mm_set1_epi8('*');
  // Visible characters, 0x21 to 0x7e, become -128 to -35.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 0x21));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(0x80 + 0x5e - 0x100));
  ChunkMasks m{0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const int at = 16 * k;
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1));
    auto bits = [](__m128i x) {
      return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x)));
    };
    m.ends |= bits(_mm_cmpeq_epi8(v, nl)) << at;
    m.stops |= bits(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dquote),
                                              _mm_cmpeq_epi8(v, squote)),
                                 _mm_cmpeq_epi8(v, slash)))
               << at;
    m.closers |=
        bits(_mm_and_si128(_mm_cmpeq_epi8(v, star), _mm_cmpeq_epi8(w, slash)))
        << at;
    m.visible |= bits(_mm_cmplt_epi8(_mm_add_epi8(v, shift), limit)) << at;
  }
  return m;
}

// Takes the whole lines at the start of `ready` that are shorter than a
// piece. Those whose classes follow from the masks are counted here: in
// code, a line without quotes or '/' (blank, or code, and non-effective
// when it is a lone brace or parenthesis); inside a block comment, a line
// without "*/". The others go to CountLine. Returns the bytes taken.
size_t CountWholeLines(std::string_view ready, ClassTrack* track,
                       RunContext* ctx) {
  const char* const base = ready.data();
  const long end = static_cast<long>(ready.size());
  long code = 0, blanks = 0, chars = 0;
  long lines = ctx->PhysicalLines;
  // The state at the start of the line: code, inside a block comment, or
  // anything else (which CountLine takes); it changes only in CountLine.
  enum { kCode, kBlock, kOther } state;
  auto state_of = [](const RunContext& c) {
    return c.InBlockComment                                   ? kBlock
           : c.InString || c.InCharLiteral || c.InLineComment ? kOther
                                                              : kCode;
  };
  state = state_of(*ctx);
  long pos = 0;    // start of the current line
  long chunk = 0;  // start of the 64 bytes the masks describe
  // What the current line holds in the chunks before this one.
  bool stopped = false, closed = false;
  long first_visible = -1;
  ChunkMasks m = MasksAt(base);
  while (chunk < end) {
    const int from = pos > chunk ? static_cast<int>(pos - chunk) : 0;
    const uint64_t rest = ~uint64_t{0} << from;
    const uint64_t after = m.ends & rest;
    if (after == 0) {
      // The line goes on into the next chunk.
      stopped |= (m.stops & rest) != 0;
      closed |= (m.closers & rest) != 0;
      if (first_visible < 0 && (m.visible & rest) != 0) {
        first_visible = chunk + __builtin_ctzll(m.visible & rest);
      }
      chunk += 64;
      if (chunk >= end || chunk - pos >= 511) {
        break;
      }
      m = MasksAt(base + chunk);
      continue;
    }
    const int e = __builtin_ctzll(after);
    const long eol = chunk + e;
    // A line that is not whole here, or as long as a piece, is left to the
    // reader.
    if (eol >= end || eol - pos >= 511) {
      break;
    }
    const uint64_t part = rest & ((uint64_t{1} << e) - 1);
    stopped |= (m.stops & part) != 0;
    closed |= (m.closers & part) != 0;
    if (first_visible < 0 && (m.visible & part) != 0) {
      first_visible = chunk + __builtin_ctzll(m.visible & part);
    }
    bool plain;
    if (state == kBlock) {
      plain = !closed;
    } else if (state == kOther || stopped) {
      plain = false;
    } else if (first_visible < 0) {
      plain = true;
      ++blanks;
    } else {
      char c = base[first_visible];
      plain = true;
      ++code;
      if (c == '{' || c == '}' || c == '(' || c == ')') {
        // A lone one, blanks around it, is met once; one that a CR ends
        // is left to CountLine.
        long q = pos;
        while (IsBlank(base[q])) {
          ++q;
        }
        if (q == first_visible) {
          ++q;
          while (IsBlank(base[q])) {
            ++q;
          }
          if (q == eol) {
            if (c != '{') {
              ++(c == '}' ? ctx->BraceOnlyLines : ctx->ParenOnlyLines);
            } else if (LoneBraceCounts(track, true, ctx)) {
              ++ctx->BraceOnlyLines;
            } else if (track->restart) {
              break;
            }
          } else if (base[q] == '\r') {
            plain = false;
            --code;
          }
        }
      }
    }
    ++lines;
    const std::string_view whole(base + pos,
                                 static_cast<size_t>(eol - pos + 1));
    if (plain) {
      chars += eol - pos;
      if (state == kCode && first_visible >= 0) {
        track->prev = whole;
        track->prev_earlier = false;
      }
    } else {
      ctx->PhysicalLines = lines;
      CountLine(whole, lines, track, ctx);
      if (track->restart) {
        break;
      }
      state = state_of(*ctx);
    }
    pos = eol + 1;
    stopped = closed = false;
    first_visible = -1;
    if (e == 63) {
      chunk += 64;
      if (chunk < end) {
        m = MasksAt(base + chunk);
      }
    }
  }
  ctx->PhysicalLines = lines;
  ctx->CodeLines += code;
  ctx->BlankLines += blanks;
  ctx->CharCount += chars;
  track->Keep();
  return static_cast<size_t>(pos);
}
#endif

}  // namespace

namespace {

// What the counter moves of the context, as a file begins: given back when
// it gives up on the file.
constexpr long RunContext::*kCountedLongs[] = {
    &RunContext::PhysicalLines,  &RunContext::CodeLines,
    &RunContext::CommentLines,   &RunContext::BlankLines,
    &RunContext::CharCount,      &RunContext::BraceOnlyLines,
    &RunContext::ParenOnlyLines, &RunContext::BlockCommentStartLine};
constexpr int RunContext::*kCountedInts[] = {
    &RunContext::InBlockComment, &RunContext::InLineComment,
    &RunContext::InString, &RunContext::InCharLiteral,
    &RunContext::CarriedLinkageRead};

struct CountedFields {
  long longs[std::size(kCountedLongs)];
  int ints[std::size(kCountedInts)];

  explicit CountedFields(const RunContext& c) {
    for (size_t k = 0; k < std::size(kCountedLongs); ++k) {
      longs[k] = c.*kCountedLongs[k];
    }
    for (size_t k = 0; k < std::size(kCountedInts); ++k) {
      ints[k] = c.*kCountedInts[k];
    }
  }

  void Restore(RunContext* c) const {
    for (size_t k = 0; k < std::size(kCountedLongs); ++k) {
      c->*kCountedLongs[k] = longs[k];
    }
    for (size_t k = 0; k < std::size(kCountedInts); ++k) {
      c->*kCountedInts[k] = ints[k];
    }
  }
};

}  // namespace

bool CountLines(LineReader* reader, RunContext* ctx) {
  const CountedFields before(*ctx);
  ClassTrack track;
  track.prev = ctx->PrevCodeLine.str();
  std::string_view piece;
  while (!track.restart) {
#if defined(__SSE2__)
    reader->Skip(CountWholeLines(reader->Ready(), &track, ctx));
    if (track.restart) {
      break;
    }
#endif
    if (!reader->Next(&piece)) {
      break;
    }
    ++ctx->PhysicalLines;
    CountLine(piece, ctx->PhysicalLines, &track, ctx);
    track.Keep();
  }
  if (track.restart) {
    before.Restore(ctx);
    return false;
  }
  if (!track.prev_earlier) {
    ctx->PrevCodeLine.assign(track.prev);
  }
  return true;
}

bool LineClassesSuffice(const RunContext& ctx) {
  return !ctx.FunctionMode && !ctx.ListFunctionMode && !ctx.ComplexityMode &&
         !ctx.MemoryMode && !ctx.NoticeMode && !ctx.VerboseMode &&
         !ctx.MacroMode && !ctx.IdentifyClasses && !ctx.TemplateMode &&
         !ctx.DeterministicMode && !ctx.CommentDocMode && !ctx.WorkFileMode &&
         !ctx.Benchmark && !ctx.PrintListing;
}

}  // namespace qvx
