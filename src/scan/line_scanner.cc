#include "scan/line_scanner.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#include <tmmintrin.h>
#define QVX_NIBBLE_SCAN 1
#endif

#include "notice/notice.h"
#include "recognise/class_name.h"
#include "recognise/macro.h"
#include "scan/keyword_step.h"
#include "scan/keywords.h"
#include "scan/line_reader.h"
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
[[gnu::noinline]] void PrintTemplateTrace(const LineRecord& rec,
                                          RunContext* ctx) {
  if (!ctx->TemplateMode || !ctx->FunctionMode) {
    return;
  }
  Print(ctx, "  %-59s Line %7ld\n", TemplateLineText(rec.text).c_str(),
        ctx->PhysicalLines);
}

// The test made at every code line in place, the trace out of line.
inline void TemplateTrace(const LineRecord& rec, RunContext* ctx) {
  if (ctx->TemplatePending) [[unlikely]] {
    PrintTemplateTrace(rec, ctx);
  }
}

// The line length notice of a line longer than 80 characters.
[[gnu::noinline]] void LongLineNotice(const LineRecord& rec, RunContext* ctx) {
  if (RaiseNotice(ctx, NoticeLineLength) && ctx->NoticeMode) {
    if (ctx->FunctionPending) {
      Print<kMsgLineLength>(ctx, ctx->PhysicalLines, rec.scan_length);
    } else {
      Print<kMsgLineLengthApart>(ctx, ctx->PhysicalLines, rec.scan_length);
    }
  }
}

// The length test made at every line in place, the notice out of line.
inline void LineLengthNotice(const LineRecord& rec, RunContext* ctx) {
  if (rec.scan_length > 80) [[unlikely]] {
    LongLineNotice(rec, ctx);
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

// A value for each byte value, set by the characters of texts.
template <typename T>
struct ByteTable {
  T of[256];
  explicit constexpr ByteTable(T all) : of() {
    for (T& value : of) {
      value = all;
    }
  }
  constexpr ByteTable& Set(const char* chars, T value) {
    for (const char* p = chars; *p; ++p) {
      of[static_cast<unsigned char>(*p)] = value;
    }
    return *this;
  }
};

constexpr ByteTable<CodeClass> CodeClasses(bool notices, bool condition) {
  ByteTable<CodeClass> table(kInert);
  table.Set("()[];?|&{}#\"'/\n", kMatters)
      .Set(notices ? "+-." : "", kMatters)
      .Set(" \t", kStarter)
      .Set("=<>", condition ? kMatters : kInert)
      .Set(condition ? "" : "=", kStarter);
  table.of[0] = kMatters;
  return table;
}

// Characters that matter only next to a certain other one, and that change
// nothing alone: '+', '-', '|' and '&' act only behind the same character
// (the second of "++", "--", "||" and "&&"), '.' only before a '.', and '/'
// only before a '*' or a '/'. A run through code passes over them when they
// stand alone, as it does over inert characters.
enum Company : unsigned char { kAlways, kAfterSame, kBeforeDot, kBeforeSlash };

constexpr ByteTable<Company> kCompany = ByteTable<Company>(kAlways)
                                            .Set("+-|&", kAfterSame)
                                            .Set(".", kBeforeDot)
                                            .Set("/", kBeforeSlash);

// Acts for a character at k of the company given.
inline bool ActsIn(Company company, const unsigned char* bytes, long k) {
  switch (company) {
    case kAlways:
      return true;
    case kAfterSame:
      return bytes[k - 1] == bytes[k];
    case kBeforeDot:
      return bytes[k + 1] == '.';
    case kBeforeSlash:
      return bytes[k + 1] == '*' || bytes[k + 1] == '/';
  }
  return true;
}

// True when the character at k, which matters, acts where it stands; k is
// past the start of the line, and the two bytes after it can be read. The
// line end and the NUL after the piece always act.
inline bool Acts(const unsigned char* bytes, long k) {
  Company company = kCompany.of[bytes[k]];
  if (company == kAlways) [[likely]] {
    return true;
  }
  return ActsIn(company, bytes, k);
}

constexpr ByteTable<CodeClass> kCodeClass[2][2] = {
    {CodeClasses(false, false), CodeClasses(false, true)},
    {CodeClasses(true, false), CodeClasses(true, true)}};

// What may stand before a keyword's first letter, the pairs of letters
// that begin a keyword, and the third letters that may follow a pair: a
// word that begins otherwise is no keyword. The third letters are kept by
// their low five bits, and a pair that is a keyword whole takes any third.
struct WordStartTable {
  bool starts_word[256];
  uint64_t pairs[1024];
  uint32_t thirds[32 * 32];
  constexpr WordStartTable() : starts_word(), pairs(), thirds() {
    for (int c = 0; c < 256; ++c) {
      starts_word[c] = false;
    }
    for (const char* p = " \t;)=("; *p; ++p) {
      starts_word[static_cast<unsigned char>(*p)] = true;
    }
    for (int k = 0; k < 1024; ++k) {
      pairs[k] = 0;
      thirds[k] = 0;
    }
    // A keyword's first three letters, or the whole of one that has two.
    for (const char* start : kKeywordWords) {
      unsigned key = static_cast<unsigned char>(start[0]) * 256u +
                     static_cast<unsigned char>(start[1]);
      pairs[key / 64] |= uint64_t{1} << (key % 64);
      thirds[ThirdKey(start[0], start[1])] |=
          start[2] == 0 ? ~uint32_t{0} : uint32_t{1} << (start[2] & 31);
    }
  }
  static constexpr unsigned ThirdKey(unsigned char a, unsigned char b) {
    return (a & 31u) * 32u + (b & 31u);
  }
  constexpr bool BeginsKeyword(unsigned char a, unsigned char b) const {
    unsigned key = a * 256u + b;
    return (pairs[key / 64] >> (key % 64)) & 1;
  }
  // False when the three bytes from p, the first of them a letter that
  // begins a keyword, begin none. Only the low five bits of the other two
  // are looked at, so that a few more words pass than begin one, for one
  // lookup.
  bool MayBeginKeyword(const unsigned char* p) const {
    return (thirds[ThirdKey(p[0], p[1])] >> (p[2] & 31u)) & 1;
  }
  // MayBeginKeyword for any first byte.
  bool BeginsKeywordAt(const unsigned char* p) const {
    return BeginsKeyword(p[0], p[1]) && MayBeginKeyword(p);
  }
};

constexpr WordStartTable kWordStart;

#if defined(QVX_NIBBLE_SCAN)
// Sets of characters found sixteen at a time: a byte is looked up by its
// low and by its high half, and the two entries share a bit exactly when
// the byte is in the set. Bit h of an entry stands for the high half h, so
// the low-half entry of a set holds, for each high half, whether the byte
// made of the two is in it. Bytes from 0x80 on are in no set and find no
// bit in the high-half entry. The bit shared is the high half's own, so a
// set whose members below 0x40 and from 0x40 on are told apart holds two.
struct NibbleSet {
  alignas(16) unsigned char low[16] = {};
};

// The characters that matter in each mode (a starter does not), and the
// word set: below 0x40 the characters that may stand before a keyword,
// from 0x40 on those that may begin one.
struct NibbleTables {
  NibbleSet matters[4];
  NibbleSet word;
  alignas(16) unsigned char high[16];
  constexpr NibbleTables() : matters(), word(), high() {
    for (int h = 0; h < 16; ++h) {
      high[h] = h < 8 ? static_cast<unsigned char>(1u << h) : 0;
    }
    for (int c = 0; c < 128; ++c) {
      for (int mode = 0; mode < 4; ++mode) {
        if (InMatters(mode, c)) {
          Add(&matters[mode], c);
        }
      }
      if (InWord(c)) {
        Add(&word, c);
      }
    }
  }
  static constexpr bool InMatters(int mode, int c) {
    return kCodeClass[mode / 2][mode % 2].of[c] == kMatters;
  }
  static constexpr bool InStarts(int c) { return kWordStart.starts_word[c]; }
  static constexpr bool InFirst(int c) {
    for (int b = 0; b < 256; ++b) {
      if (kWordStart.BeginsKeyword(static_cast<unsigned char>(c),
                                   static_cast<unsigned char>(b))) {
        return true;
      }
    }
    return false;
  }
  static constexpr bool InWord(int c) {
    return c < 0x40 ? InStarts(c) : InFirst(c);
  }
  static constexpr void Add(NibbleSet* set, int c) {
    set->low[c & 15] =
        static_cast<unsigned char>(set->low[c & 15] | (1u << (c >> 4)));
  }
  constexpr bool Finds(const NibbleSet& set, int c) const {
    return (set.low[c & 15] & high[c >> 4]) != 0;
  }
  // True when the halves find every byte of each set and no other, and
  // the word set holds both of its sets whole.
  constexpr bool Exact() const {
    for (int c = 0; c < 256; ++c) {
      bool ascii = c < 128;
      for (int mode = 0; mode < 4; ++mode) {
        if (Finds(matters[mode], c) != (ascii && InMatters(mode, c))) {
          return false;
        }
      }
      if (Finds(word, c) != (ascii && InWord(c))) {
        return false;
      }
      if ((c < 0x40 && InFirst(c)) || (c >= 0x40 && InStarts(c))) {
        return false;
      }
    }
    // A byte from 0x80 on is inert.
    for (int c = 128; c < 256; ++c) {
      for (int mode = 0; mode < 4; ++mode) {
        if (kCodeClass[mode / 2][mode % 2].of[c] != kInert) {
          return false;
        }
      }
    }
    return true;
  }
};

constexpr NibbleTables kNibbles;
static_assert(kNibbles.Exact());
#endif

#if defined(QVX_NIBBLE_SCAN)
// The vectors of a run through code's nibble lookups, each its sixteen
// bytes twice, for sixteen or thirty-two bytes at a time: the nibble sets,
// the mask of the low halves, and what is added to the entries found so
// that the top bits of those of at least 1 or 16 are set (0x80 - least for
// a power of two), and of no other; and a blank and a tab in every byte,
// for the line's blank count.
struct alignas(32) RunVectors {
  unsigned char high[32];
  unsigned char word[32];
  unsigned char matters[32];
  unsigned char low_halves[32];
  unsigned char at_least_1[32];
  unsigned char at_least_16[32];
  unsigned char blanks[32];
  unsigned char tabs[32];
  // kWordStart's characters that may stand before a keyword, read from
  // the vectors' register.
  bool starts_word[256];
};

constexpr RunVectors MakeRunVectors(int mode) {
  RunVectors vectors{};
  for (int k = 0; k < 32; ++k) {
    vectors.high[k] = kNibbles.high[k % 16];
    vectors.word[k] = kNibbles.word.low[k % 16];
    vectors.matters[k] = kNibbles.matters[mode].low[k % 16];
    vectors.low_halves[k] = 0x0f;
    vectors.at_least_1[k] = 0x80 - 1;
    vectors.at_least_16[k] = 0x80 - 0x10;
    vectors.blanks[k] = ' ';
    vectors.tabs[k] = '\t';
  }
  for (int c = 0; c < 256; ++c) {
    vectors.starts_word[c] = kWordStart.starts_word[c];
  }
  return vectors;
}
#endif

// The characters that the scan hands to the keyword step when it is in
// code: all but blanks, quotes, '/' and '*'.
constexpr ByteTable<bool> kSteps = ByteTable<bool>(true).Set(" \t\"'/*", false);

#if defined(QVX_NIBBLE_SCAN)
// What a run through code makes of a character it has found: a letter that
// may begin a keyword behind a character that may stand before one is
// looked up further (kWordHit); a character that matters takes a step or
// ends the run, either where it stands (kStepHit, kEndHit) or next to the
// other one that it acts with (as Acts tells: kAfterSameHit and
// kBeforeDotHit take a step then, kBeforeSlashHit ends the run).
enum HitKind : unsigned char {
  kStepHit,
  kWordHit,
  kEndHit,
  kAfterSameHit,
  kBeforeDotHit,
  kBeforeSlashHit
};

constexpr ByteTable<HitKind> kHitKinds = [] {
  ByteTable<HitKind> table(kStepHit);
  for (int c = 0; c < 256; ++c) {
    if (c >= 0x40 && NibbleTables::InFirst(c)) {
      table.of[c] = kWordHit;
      continue;
    }
    switch (kCompany.of[c]) {
      case kAlways:
        table.of[c] = kSteps.of[c] ? kStepHit : kEndHit;
        break;
      case kAfterSame:
        table.of[c] = kAfterSameHit;
        break;
      case kBeforeDot:
        table.of[c] = kBeforeDotHit;
        break;
      case kBeforeSlash:
        table.of[c] = kBeforeSlashHit;
        break;
    }
  }
  return table;
}();

// A character is found as a word letter or as one that matters, never as
// both, and those that matter and act next to another take a step then,
// but '/', which ends the run.
constexpr bool HitKindsExact() {
  for (int c = 0; c < 256; ++c) {
    bool matters = false;
    for (int mode = 0; mode < 4; ++mode) {
      matters = matters || NibbleTables::InMatters(mode, c);
    }
    if (matters && kHitKinds.of[c] == kWordHit) {
      return false;
    }
    if (kCompany.of[c] != kAlways && (kSteps.of[c] != (c != '/'))) {
      return false;
    }
  }
  return true;
}
static_assert(HitKindsExact());
#endif

// What a run through code reads in a mode (notices * 2 + condition): the
// characters that matter, sixteen or thirty-two at a time, those that
// matter and act wherever they stand, what it makes of a character it has
// found, and the classes. The vectors are read from the mode's tables,
// which the compiler cannot tell apart, so that they stay operands in
// memory rather than values made at each run; the tables that a run's
// steps read come from the same register, which spares the run one that
// it would keep in memory across each step's call.
struct RunTables {
#if defined(QVX_NIBBLE_SCAN)
  RunVectors vectors;
#endif
  ByteTable<bool> alone = ByteTable<bool>(false);
#if defined(QVX_NIBBLE_SCAN)
  ByteTable<HitKind> kinds = kHitKinds;
#endif
  const CodeClass* code = nullptr;
};

constexpr RunTables MakeRunTables(int mode) {
  RunTables tables;
#if defined(QVX_NIBBLE_SCAN)
  tables.vectors = MakeRunVectors(mode);
#endif
  tables.code = kCodeClass[mode / 2][mode % 2].of;
  for (int c = 0; c < 256; ++c) {
    tables.alone.of[c] =
        tables.code[c] == kMatters && kCompany.of[c] == kAlways;
  }
  return tables;
}

constexpr RunTables kRunTables[4] = {MakeRunTables(0), MakeRunTables(1),
                                     MakeRunTables(2), MakeRunTables(3)};

#if defined(QVX_NIBBLE_SCAN)
inline __m128i Load16(const unsigned char* at) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(at));
}

[[gnu::target("avx2")]] inline __m256i Load32(const unsigned char* at) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
}

// The characters of the sixteen bytes from base that a run through code
// stops at, as a mask: those that matter in its mode, and the letters that
// may begin a keyword behind a character that may stand before one. A byte
// is looked up by its low half in a set, and the entry found is masked by
// the bit of its high half (see NibbleSet). bytes[base - 1] can be read.
[[gnu::target("ssse3")]] inline unsigned CodeHitsAt16(
    const unsigned char* bytes, long base, const RunVectors& vec) {
  const __m128i halves = Load16(vec.low_halves);
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + base));
  __m128i low_halves = _mm_and_si128(v, halves);
  __m128i high_bits = _mm_shuffle_epi8(
      Load16(vec.high), _mm_and_si128(_mm_srli_epi16(v, 4), halves));
  // The word set's members from 0x40 on have the high bits 4 to 7.
  __m128i word =
      _mm_and_si128(_mm_shuffle_epi8(Load16(vec.word), low_halves), high_bits);
  unsigned first = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_add_epi8(word, Load16(vec.at_least_16))));
  unsigned starts = static_cast<unsigned>(_mm_movemask_epi8(
                        _mm_add_epi8(word, Load16(vec.at_least_1)))) ^
                    first;
  unsigned words = first & ((starts << 1) | vec.starts_word[bytes[base - 1]]);
  // bytes[n] is the line end or the NUL after the piece, which matters:
  // the run ends there at the latest.
  __m128i stops = _mm_and_si128(
      _mm_shuffle_epi8(Load16(vec.matters), low_halves), high_bits);
  return words | static_cast<unsigned>(_mm_movemask_epi8(
                     _mm_add_epi8(stops, Load16(vec.at_least_1))));
}

// CodeHitsAt16 for the thirty-two bytes from base, in the same steps with
// the AVX2 forms (each 16-byte half of a register is looked up in its own
// copy of the sixteen entries).
[[gnu::target("avx2")]] inline unsigned CodeHitsAt32(const unsigned char* bytes,
                                                     long base,
                                                     const RunVectors& vec) {
  const __m256i halves = Load32(vec.low_halves);
  __m256i v =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + base));
  __m256i low_halves = _mm256_and_si256(v, halves);
  __m256i high_bits = _mm256_shuffle_epi8(
      Load32(vec.high), _mm256_and_si256(_mm256_srli_epi16(v, 4), halves));
  __m256i word = _mm256_and_si256(
      _mm256_shuffle_epi8(Load32(vec.word), low_halves), high_bits);
  unsigned first = static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_add_epi8(word, Load32(vec.at_least_16))));
  unsigned starts = static_cast<unsigned>(_mm256_movemask_epi8(
                        _mm256_add_epi8(word, Load32(vec.at_least_1)))) ^
                    first;
  unsigned words = first & ((starts << 1) | vec.starts_word[bytes[base - 1]]);
  __m256i stops = _mm256_and_si256(
      _mm256_shuffle_epi8(Load32(vec.matters), low_halves), high_bits);
  return words | static_cast<unsigned>(_mm256_movemask_epi8(
                     _mm256_add_epi8(stops, Load32(vec.at_least_1))));
}

// CodeHitsAt16 or CodeHitsAt32, by kWidth.
template <int kWidth>
[[gnu::always_inline]] inline unsigned CodeHitsAt(const unsigned char* bytes,
                                                  long base,
                                                  const RunVectors& vec) {
  if constexpr (kWidth == 32) {
    return CodeHitsAt32(bytes, base, vec);
  } else {
    return CodeHitsAt16(bytes, base, vec);
  }
}

[[gnu::target("avx2")]] inline __m256i LoadU32(const void* at) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

// BlanksOf(text, n) thirty-two bytes at a time, the blanks of a block
// counted as the bits of its mask, with its blank and tab read from `vec`;
// the first 32 bytes are the piece's `head`, which holds text[n]. Reads up
// to 31 bytes past n, which must be readable, as they are behind a piece.
[[gnu::target("avx2,bmi2,popcnt")]] inline LineBlanks BlanksOf32(
    const char* text, long n, const RunVectors& vec, const PieceHead* head) {
  const __m256i blank = Load32(vec.blanks);
  const __m256i first = *head;
  unsigned blanks = static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(first, blank)));
  const unsigned leading =
      blanks | static_cast<unsigned>(_mm256_movemask_epi8(
                   _mm256_cmpeq_epi8(first, Load32(vec.tabs))));
  // text[n] ends the lead, which the first thirty-two bytes find unless
  // they are all blanks.
  long lead = __builtin_ctzll(~uint64_t{leading});
  if (leading == 0xffffffffu) [[unlikely]] {
    while (IsBlank(text[lead])) {
      ++lead;
    }
  }
  // The blanks of each block of the line, of the last one those before n.
  long spaces = 0;
  long at = 0;
  while (n - at > 32) {
    spaces += __builtin_popcount(blanks);
    at += 32;
    blanks = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(LoadU32(text + at), blank)));
  }
  return {spaces + __builtin_popcount(
                       _bzhi_u32(blanks, static_cast<unsigned>(n - at))),
          lead};
}

// FindFirstOf(text, from, n, c, c, c) thirty-two bytes at a time. Reads up
// to 31 bytes past n, which must be readable, as they are behind a piece.
[[gnu::target("avx2")]] inline long FindChar32(const char* text, long from,
                                               long n, char c) {
  const __m256i wanted = _mm256_set1_epi8(c);
  for (long i = from; i < n; i += 32) {
    unsigned mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(LoadU32(text + i), wanted)));
    if (mask != 0) {
      long at = i + __builtin_ctz(mask);
      return at < n ? at : n;
    }
  }
  return n;
}

// The first "*/" in text from `from` on, the place of its '*' below n, or n
// when there is none; a '*' at n - 1 pairs with the byte at n. Thirty-two
// bytes at a time; reads up to 32 bytes past n, which must be readable, as
// they are behind a piece.
[[gnu::target("avx2,bmi")]] inline long CommentClose32(const char* text,
                                                       long from, long n) {
  const __m256i star = _mm256_set1_epi8('*');
  const __m256i slash = _mm256_set1_epi8('/');
  for (long at = from; at < n; at += 32) {
    const unsigned pairs =
        static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(LoadU32(text + at), star))) &
        static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(LoadU32(text + at + 1), slash)));
    if (pairs != 0) {
      const long k = at + __builtin_ctz(pairs);
      return k < n ? k : n;
    }
  }
  return n;
}

// True when the character at k that a run through code has found, of the
// kind given, changes something where it stands: a letter that may begin a
// keyword there, or a character that matters and acts (see Acts).
inline bool HitActsAs(HitKind kind, const unsigned char* bytes, long k) {
  switch (kind) {
    case kStepHit:
    case kEndHit:
      return true;
    case kWordHit:
      return kWordStart.MayBeginKeyword(bytes + k);
    case kAfterSameHit:
      return ActsIn(kAfterSame, bytes, k);
    case kBeforeDotHit:
      return ActsIn(kBeforeDot, bytes, k);
    case kBeforeSlashHit:
      return ActsIn(kBeforeSlash, bytes, k);
  }
  return true;
}

// HitActsAs for the kind that kHitKinds gives the character.
inline bool HitActs(const unsigned char* bytes, long k) {
  return HitActsAs(kHitKinds.of[bytes[k]], bytes, k);
}

// SkipInert's run through code, from j on, sixteen bytes at a time: stops
// at the first character that matters and acts, or before a keyword that
// follows a character that may stand before one (bytes[j - 1] is one of
// those too). Reads up to 15 bytes past the line end, where the line
// reader leaves room.
[[gnu::target("ssse3")]] inline long SkipCodeRun(const unsigned char* bytes,
                                                 long j, long n,
                                                 const RunTables& tables) {
  // Most runs end at once, at a parenthesis or a semicolon.
  if (tables.alone.of[bytes[j]]) {
    return j - 1;
  }
  for (long base = j;; base += 16) {
    for (unsigned hits = CodeHitsAt<16>(bytes, base, tables.vectors); hits != 0;
         hits &= hits - 1) {
      long k = base + __builtin_ctz(hits);
      if (HitActs(bytes, k)) {
        return (k < n ? k : n) - 1;
      }
    }
  }
}

#endif

// A scope check armed on an earlier line is tested at every code character.
inline bool ScopeTestArmed(const RunContext* ctx) {
  return ctx->ScopeKeyword > 0 && ctx->ScopeCheckLine > 0 &&
         ctx->PhysicalLines > ctx->ScopeCheckLine;
}

// The two tables of the run's notice mode, which a run through code picks
// from: the mode is set before any file is read.
inline const RunTables* NoticeTables(const RunContext* ctx) {
  return ctx->NoticeMode != 0 ? &kRunTables[2] : kRunTables;
}

// The tables a run through code reads: none while a scope check is armed
// (every code character is visited), else those of its mode, from the
// notice mode's `notices`.
inline const RunTables* RunTablesFor(const RunContext* ctx,
                                     const RunTables* notices) {
  if (ScopeTestArmed(ctx)) {
    return nullptr;
  }
  return notices + ((ctx->InIfCondition | ctx->InWhileCondition) != 0);
}

// While a scope check is armed, the run from i on: the blanks after it.
inline long ArmedRun(const char* text, long i, long n) {
  while (i + 1 < n && (text[i + 1] == ' ' || text[i + 1] == '\t')) {
    ++i;
  }
  return i;
}

// SkipInert in code with no scope check armed: the rest of its run from i
// on, in `mode`. kWide where the caller is compiled for SSSE3, and the run
// sixteen bytes at a time is made in place; elsewhere it is a call, when
// the processor has SSSE3.
template <bool kWide>
[[gnu::always_inline]] inline long SkipCodeIn(const char* text, long i, long n,
                                              const RunTables& tables) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  // bytes[n] is the line end or the NUL after the piece: runs stop there.
  long j = i + 1;
#if defined(QVX_NIBBLE_SCAN)
  if (kWide || kHasSsse3) {
    return SkipCodeRun(bytes, j, n, tables);
  }
#endif
  if (kWordStart.starts_word[bytes[i]] &
      kWordStart.BeginsKeywordAt(bytes + j)) {
    return i;
  }
  const CodeClass* code = tables.code;
  for (;;) {
    while (code[bytes[j]] == kInert) {
      ++j;
    }
    if (code[bytes[j]] == kMatters) {
      if (Acts(bytes, j)) {
        return (j < n ? j : n) - 1;
      }
      ++j;
      continue;
    }
    while (code[bytes[j]] == kStarter) {
      ++j;
    }
    if (kWordStart.BeginsKeywordAt(bytes + j)) {
      return j - 1;
    }
  }
}

// SkipInert in code: the rest of its run from i on.
[[gnu::always_inline]] inline long SkipCode(const char* text, long i, long n,
                                            RunContext* ctx) {
  const RunTables* tables = RunTablesFor(ctx, NoticeTables(ctx));
  return tables == nullptr ? ArmedRun(text, i, n)
                           : SkipCodeIn<false>(text, i, n, *tables);
}

// The first "*/" in text from `from` on, the place of its '*' below n, or n
// when there is none; a '*' at n - 1 pairs with the byte at n. kWide where
// the caller is compiled for AVX2, and the text is searched thirty-two
// bytes at a time.
template <bool kWide>
[[gnu::always_inline]] inline long CommentClose(const char* text, long from,
                                                long n) {
#if defined(QVX_NIBBLE_SCAN)
  if constexpr (kWide) {
    return CommentClose32(text, from, n);
  }
#endif
  for (long k = from;; ++k) {
    k = FindFirstOf(text, k, n, '*', '*', '*');
    if (k >= n || text[k + 1] == '/') {
      return k;
    }
  }
}

// Returns the last position, from i on, of a run of characters that cannot
// change anything once the line's leading part is settled (it holds code,
// or a comment has begun): the rest of a line comment, the inside of a
// block comment up to its next '*', of a literal up to its next quote, and
// in code every inert character and the letters inside words. Spaces are
// counted per line and the last visible character is found at the end, so
// nothing is lost. While a scope check is armed every code character is
// visited, as the check is made at each. kWide where the caller is
// compiled for AVX2, and a comment or a literal is searched thirty-two
// bytes at a time.
template <bool kWide>
[[gnu::always_inline]] inline long SkipInert(const char* text, long i, long n,
                                             RunContext* ctx) {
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
    // Most of these runs are short: no call for them.
    if (quote == '*') {
      // Only the '*' of a "*/" acts in a comment.
      return CommentClose<kWide>(text, i + 1, n) - 1;
    }
#if defined(QVX_NIBBLE_SCAN)
    if constexpr (kWide) {
      return FindChar32(text, i + 1, n, quote) - 1;
    }
#endif
    return FindFirstOf(text, i + 1, n, quote, quote, quote) - 1;
  }
  return SkipCode(text, i, n, ctx);
}

// True when the run through code that ends at `last` is followed by what
// the step does not take: the line end, a blank, a quote, '/' or '*'.
inline bool RunEnds(const char* text, long last, long n) {
  return last + 1 >= n ||
         !kSteps.of[static_cast<unsigned char>(text[last + 1])];
}

// How a run through code with its steps made on the way ended: at `last`,
// the last position passed, when the run ends there (see RunEnds); else
// after a step at `last`'s character that passed over the characters up to
// it or, when `changed`, may have changed the run's tables.
struct RunEnd {
  long last;
  bool ends;
  bool changed;
};

// The run through code from i + 1 on, in `tables`' mode, with the keyword
// step made at each character where SkipCodeIn would stop, for as long as
// the steps neither pass over characters nor change what the run depends
// on: as the run and its steps one after the other would, but kWidth bytes'
// characters (16 or 32; 0 where the processor lacks SSSE3) are found once
// for all the steps among them. Reads up to kWidth - 1 bytes past the line
// end, where the line reader leaves room.
template <int kWidth>
[[gnu::always_inline]] inline RunEnd StepRun(LineRecord* rec, long i, long n,
                                             RunContext* ctx,
                                             const RunTables& tables) {
#if defined(QVX_NIBBLE_SCAN)
  if constexpr (kWidth != 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(rec->text);
    for (long base = i + 1;; base += kWidth) {
      for (unsigned hits = CodeHitsAt<kWidth>(bytes, base, tables.vectors);
           hits != 0; hits &= hits - 1) {
        long k = base + __builtin_ctz(hits);
        const unsigned char c = bytes[k];
        const HitKind kind = tables.kinds.of[c];
        if (kind == kStepHit) {
          // bytes[n] is the line end or the NUL after the piece.
          if (k >= n) {
            return {n - 1, true, false};
          }
          // The most frequent steps, made in place: ';' and '(' pass over
          // nothing and change nothing that the run depends on.
          if (c == ';') {
            Semicolon(rec, k, ctx);
            continue;
          }
          if (c == '(') {
            OpenParen(rec, k, ctx);
            continue;
          }
          if (c == ')') {
            if (CloseParen(rec, k, ctx).changed) {
              return {k, false, true};
            }
            continue;
          }
        } else if (kind == kWordHit) {
          if (!kWordStart.MayBeginKeyword(bytes + k)) {
            continue;
          }
        } else if (!HitActsAs(kind, bytes, k)) {
          continue;
        } else if (kind == kEndHit || kind == kBeforeSlashHit) {
          return {k - 1, true, false};
        }
        // StepAt, with the character at hand.
        StepResult step = kStepTable.handler[c](rec, k, ctx);
        if ((step.passed | static_cast<long>(step.changed)) != 0) {
          return {k + step.passed, false, step.changed};
        }
      }
    }
  }
#endif
  long last = SkipCodeIn<false>(rec->text, i, n, tables);
  if (RunEnds(rec->text, last, n)) {
    return {last, true, false};
  }
  StepResult step = StepAt(rec, last + 1, ctx);
  return {last + 1 + step.passed, false, step.changed};
}

// True when the step at the character at i would change nothing: the step
// ignores it, as it does the NUL, or looks for a keyword where the three
// characters from i begin none.
inline bool StepsOver(const char* text, long i) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const auto handler = kStepTable.handler[bytes[i]];
  return handler == kStepTable.handler[0] ||
         (handler == &Keyword && !kWordStart.MayBeginKeyword(bytes + i));
}

// The keyword step at the character of code at i, on a line that holds
// code, and at each character that matters after it for as long as that is
// one the step takes: the step never leaves code, so nothing else is to be
// tested on the way. Returns the last position passed; a quote, a '/' or
// the line end follows it. The table of inert characters and the armed
// scope check are worked out again only after a step or a scope check that
// may have changed them. kWidth as for StepRun.
template <int kWidth>
[[gnu::always_inline]] inline long CodeRunWith(LineRecord* rec, long i, long n,
                                               RunContext* ctx,
                                               const RunTables* notices) {
  const char* text = rec->text;
  const RunTables* tables = RunTablesFor(ctx, notices);
  // A character that takes no step, often a word whose first three letters
  // begin no keyword, leaves the run to start at once.
  if (tables == nullptr || !StepsOver(text, i)) {
    if (tables == nullptr) {
      ScopeCheck(*rec, i, ctx);
    }
    StepResult step = StepAt(rec, i, ctx);
    i += step.passed;
    if (step.changed || tables == nullptr) {
      tables = RunTablesFor(ctx, notices);
    }
  }
  for (;;) {
    if (tables != nullptr) {
      RunEnd end = StepRun<kWidth>(rec, i, n, ctx, *tables);
      if (end.ends) {
        return end.last;
      }
      i = end.last;
      if (end.changed) {
        tables = RunTablesFor(ctx, notices);
      }
      continue;
    }
    long last = ArmedRun(text, i, n);
    if (RunEnds(text, last, n)) {
      return last;
    }
    i = last + 1;
    ScopeCheck(*rec, i, ctx);
    i += StepAt(rec, i, ctx).passed;
    tables = RunTablesFor(ctx, notices);
  }
}

#if defined(QVX_NIBBLE_SCAN)
// CodeRun compiled for SSSE3: its runs through code, the most frequent of
// the scanner's, are made without a call.
[[gnu::target("ssse3")]] long CodeRunSsse3(LineRecord* rec, long i, long n,
                                           RunContext* ctx) {
  return CodeRunWith<16>(rec, i, n, ctx, NoticeTables(ctx));
}

// CodeRunSsse3 where the processor has AVX2 and BMI: the run goes
// thirty-two bytes at a time, in the three-operand forms, which copy no
// register that an instruction would overwrite, and the lowest bit of a
// mask is cleared in one instruction.
[[gnu::target("avx2,bmi")]] long CodeRunAvx2(LineRecord* rec, long i, long n,
                                             RunContext* ctx) {
  return CodeRunWith<32>(rec, i, n, ctx, NoticeTables(ctx));
}
#endif

// CodeRun where the processor lacks SSSE3. Out of line, as CodeRunSsse3
// is: the scanner's loop keeps only the call.
[[gnu::noinline]] long CodeRunPlain(LineRecord* rec, long i, long n,
                                    RunContext* ctx) {
  return CodeRunWith<0>(rec, i, n, ctx, NoticeTables(ctx));
}

inline long CodeRun(LineRecord* rec, long i, long n, RunContext* ctx) {
#if defined(QVX_NIBBLE_SCAN)
  if (kHasAvx2) {
    return CodeRunAvx2(rec, i, n, ctx);
  }
  if (kHasSsse3) {
    return CodeRunSsse3(rec, i, n, ctx);
  }
#endif
  return CodeRunPlain(rec, i, n, ctx);
}

// The visible characters that begin code where no comment or literal is
// open: all but quotes, '/' and '*', which the loop looks at first.
constexpr ByteTable<bool> kBeginsCode = [] {
  ByteTable<bool> table(false);
  for (int c = 0x21; c <= 0x7e; ++c) {
    table.of[c] = true;
  }
  return table.Set("\"'/*", false);
}();

// The end of a line that does not continue on the next one.
inline void EndLine(RunContext* ctx) {
  if (ctx->InMacro) {
    MacroEndLine(ctx);
  }
  ctx->PreprocessorLine = 0;
  ctx->TypedefPending = 0;
  ctx->DefineLine = 0;
  ctx->InLineComment = 0;
}

// True when the run sets neither the -d nor the -C traces nor a key string
// to look for, which the options settle before any file.
inline bool LinesPlain(const RunContext* ctx) {
  return (ctx->DeterministicMode | ctx->CommentDocMode | ctx->KeyStringSet) ==
         0;
}

// True when an empty line is scanned as any other: a comment is open, the
// brace depth is to be reset, or a trace, the key string or a class name
// waits for the line. kPlain as LinesPlain found.
template <bool kPlain>
inline bool EmptyLineScanned(const RunContext* ctx) {
  const int modes =
      kPlain ? 0
             : ctx->KeyStringSet | ctx->DeterministicMode | ctx->CommentDocMode;
  return (ctx->InBlockComment | (ctx->BraceDepth < 0) | ctx->ClassNamePending |
          modes) != 0;
}

// ParseLine's work, made in place in the file loop too. kInlineRun where
// the caller is compiled as CodeRunAvx2 is: the line's first run through
// code, which most code lines make, is made in place rather than called,
// and the line's first 32 bytes are the reader's `head`. kPlain where
// LinesPlain holds, and the tests of the traces and the key string are
// left out.
template <bool kInlineRun, bool kPlain>
[[gnu::always_inline]] inline void ScanLine(std::string_view piece, long line,
                                            RunContext* ctx,
                                            const RunTables* notices,
                                            const PieceHead* head) {
  const char* text = piece.data();
  if (text == nullptr) {
    return;
  }
  // An empty line is blank and only ends the line, unless it is scanned.
  if (piece.size() == 1 && text[0] == '\n' && !EmptyLineScanned<kPlain>(ctx)) {
    ++ctx->BlankLines;
    EndLine(ctx);
    return;
  }
  // The characters before the line end: the LF is not scanned.
  const long length = static_cast<long>(piece.size());
  const long n = length > 0 && text[length - 1] == '\n' ? length - 1 : length;
  LineRecord rec{text, length, n, line};
  // What a line seldom meets as it begins, tested at once.
  const int key_string = kPlain ? 0 : ctx->KeyStringSet;
  if ((key_string | ctx->InBlockComment | (ctx->BraceDepth < 0)) != 0)
      [[unlikely]] {
    if (!ctx->KeyStringFound && key_string &&
        piece.find(ctx->KeyString) != std::string_view::npos) {
      ctx->KeyStringFound = 1;
    }
    if (ctx->BraceDepth < 0) {
      ctx->BraceDepth = 0;
    }
    if (ctx->InBlockComment) {
      rec.has_block_comment = true;
      rec.blank = false;
    }
  }
  ctx->CharCount += n;
  LineLengthNotice(rec, ctx);
  if (ctx->ClassNamePending) {
    GetClassname(text, 0, ctx);
  }

#if defined(QVX_NIBBLE_SCAN)
  const LineBlanks blanks = kInlineRun
                                ? BlanksOf32(text, n, notices->vectors, head)
                                : BlanksOf(text, n);
#else
  const LineBlanks blanks = BlanksOf(text, n);
#endif
  ctx->SpaceCount += blanks.spaces;
  long i = blanks.lead;
  // The usual line: no comment or literal is open, and code begins at the
  // first character after the lead. That character makes the line one of
  // code, and the run through code starts there as it would in the loop.
  if ((ctx->InBlockComment | ctx->InLineComment | ctx->InString |
       ctx->InCharLiteral) == 0 &&
      kBeginsCode.of[static_cast<unsigned char>(text[i])]) {
    rec.first_visible = i;
    rec.blank = false;
    rec.has_code = true;
    i = (kInlineRun ? CodeRunWith<32>(&rec, i, n, ctx, notices)
                    : CodeRun(&rec, i, n, ctx)) +
        1;
  }
  for (; i < n; ++i) {
    char c = text[i];
    if (rec.blank && IsVisible(c)) {
      rec.first_visible = i;
      rec.blank = false;
    }
    if (!rec.blank && !rec.has_code && !ctx->InBlockComment &&
        !ctx->InLineComment && c != '/') {
      rec.has_code = true;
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
            rec.has_block_comment = true;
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
          rec.has_block_comment = true;
          ctx->InBlockComment = 0;
          ctx->CommentLines += line - ctx->BlockCommentStartLine + 1;
        }
        break;
      default:
        if (!ctx->InBlockComment && !ctx->InLineComment && !ctx->InString &&
            !ctx->InCharLiteral) {
          if (!rec.blank) {
            i = CodeRun(&rec, i, n, ctx);
            continue;
          }
          if (ctx->ScopeKeyword > 0) {
            ScopeTest(rec, i, ctx);
          }
          KeywordStep(&rec, &i, ctx);
        }
        break;
    }
    if (!rec.blank &&
        (rec.has_code || ctx->InLineComment || ctx->InBlockComment)) {
      i = SkipInert<kInlineRun>(text, i, n, ctx);
    }
  }
  const bool continues = EndsInBackslash(text, n);

  if (!kPlain && (ctx->DeterministicMode | ctx->CommentDocMode) != 0)
      [[unlikely]] {
    LineTraces(rec, ctx);
  }
  ctx->BlankLines += rec.blank;  // 1 or 0
  if (rec.has_code) {
    TemplateTrace(rec, ctx);
    ++ctx->CodeLines;
    // Copied only when read or when the reader's buffer changes.
    ctx->PrevCodeLine.Refer(text, static_cast<size_t>(rec.length));
  }
  if (continues) {
    return;  // the line continues on the next one
  }
  EndLine(ctx);
}

}  // namespace

void ParseLine(std::string_view piece, long line, RunContext* ctx) {
  ScanLine<false, false>(piece, line, ctx, nullptr, nullptr);
}

namespace {

template <bool kInlineRun, bool kPlain>
[[gnu::always_inline]] inline void ScanPiecesWith(LineReader* reader,
                                                  RunContext* ctx) {
  long line = ctx->PhysicalLines;
  const RunTables* notices = NoticeTables(ctx);
  for (;;) {
    PieceHead head;
    const std::string_view piece = reader->NextInline<kInlineRun>(&head);
    if (piece.data() == nullptr) {
      break;
    }
    ctx->PhysicalLines = ++line;
    ScanLine<kInlineRun, kPlain>(piece, line, ctx, notices, &head);
  }
}

#if defined(QVX_NIBBLE_SCAN)
// The file loop where the processor has AVX2 and BMI: the line's first run
// through code goes thirty-two bytes at a time, and the line's blank count
// and its searches for a quote are made in the three-operand forms, which
// copy no register that an instruction would overwrite.
[[gnu::target("avx2,bmi,bmi2,popcnt")]] void ScanPiecesAvx2(LineReader* reader,
                                                            RunContext* ctx) {
  if (LinesPlain(ctx)) {
    ScanPiecesWith<true, true>(reader, ctx);
  } else {
    ScanPiecesWith<true, false>(reader, ctx);
  }
}
#endif

void ScanPiecesPlain(LineReader* reader, RunContext* ctx) {
  ScanPiecesWith<false, false>(reader, ctx);
}

}  // namespace

void ScanPieces(LineReader* reader, RunContext* ctx) {
#if defined(QVX_NIBBLE_SCAN)
  if (kHasAvx2) {
    ScanPiecesAvx2(reader, ctx);
    return;
  }
#endif
  ScanPiecesPlain(reader, ctx);
}

}  // namespace qvx
