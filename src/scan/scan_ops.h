#pragma once

// Small scanning operations shared by the line scanner and the recognisers.
// Every text is NUL-terminated; nothing reads before its start or past the
// NUL.

#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvx {

#if defined(__x86_64__) || defined(__i386__)
/// What the processor offers beyond SSE2, each found once as the program
/// starts, for the scanning code compiled for it: SSSE3; SSE4.2; AVX2
/// with BMI, BMI2 and POPCNT.
extern const bool kHasSsse3;
extern const bool kHasSse42;
extern const bool kHasAvx2;
#endif

#if defined(__SSE2__)
/// The places in the 16 bytes at `text` whose byte is at most `top`, as
/// bits: the few among which a search for some of the low bytes (blanks,
/// line ends, punctuation) has to look closer.
inline unsigned PlacesAtMost(const char* text, char top) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(top)), v)));
}
#endif

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
inline bool IsVisible(char c) {
  return static_cast<unsigned char>(c) >= 0x21 &&
         static_cast<unsigned char>(c) <= 0x7e;
}

/// An even run of backslashes stands before position i: a quote at i is
/// real.
inline bool Unescaped(const char* text, long i) {
  long count = 0;
  for (long j = i - 1; j >= 0 && text[j] == '\\'; --j) {
    ++count;
  }
  return count % 2 == 0;
}

/// The last character of text[0, n) that is not white space, comment
/// characters included; a blank when there is none. A backslash there
/// continues the line.
inline char LastVisible(const char* text, long n) {
  for (long i = n - 1; i >= 0; --i) {
    char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      return c;
    }
  }
  return ' ';
}

/// LastVisible(text, n) == '\\': the line continues on the next one. Most
/// lines end in a byte above the blank, which is their last visible one.
inline bool EndsInBackslash(const char* text, long n) {
  if (n > 0 && static_cast<unsigned char>(text[n - 1]) > ' ') [[likely]] {
    return text[n - 1] == '\\';
  }
  return LastVisible(text, n) == '\\';
}

/// The position of the first of the characters a, b and c (repeat one to
/// look for fewer) in text[from, n), or n. Reads up to 15 bytes past n,
/// which must be readable, as they are behind a piece of the line reader.
inline long FindFirstOf(const char* text, long from, long n, char a, char b,
                        char c) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  for (long i = from; i < n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)),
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

/// The text from its first character that is not a blank or a tab, without
/// its line end: how the template and class lines of -t show a line.
std::string TemplateLineText(const char* text);

/// The blanks of text[0, n): its blanks (0x20), and how many blanks and
/// tabs it begins with.
struct LineBlanks {
  long spaces;
  long lead;
};

/// The blanks of text[0, n) found in one pass, sixteen bytes at a time; the
/// bytes of the last sixteen that lie past n are masked off. n is below 4080
/// (a piece of the line reader is at most 511 bytes), and text[n] is neither
/// a blank nor a tab, as the line end or the NUL behind a piece. Reads up to
/// 15 bytes past n, which must be readable, as they are behind a piece.
inline LineBlanks BlanksOf(const char* text, long n) {
#if defined(__SSE2__)
  // Sixteen 0xff then sixteen 0: loaded from 16 - r, the first r lanes pass.
  alignas(16) static constexpr unsigned char kKeep[32] = {
      0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
      0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
  const __m128i blank = _mm_set1_epi8(' ');
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i blanks = _mm_cmpeq_epi8(v, blank);
  // text[n] ends the lead, which the first sixteen bytes find unless they
  // are all blanks.
  unsigned leading = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(blanks, _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')))));
  // ~leading has bit 16 set: the lead is at most 16.
  long lead = static_cast<unsigned>(__builtin_ctz(~leading));
  if (leading == 0xffffu) [[unlikely]] {
    while (IsBlank(text[lead])) {
      ++lead;
    }
  }
  // Each lane counts the blanks it sees (a match is -1, taken away), up to
  // 255 blocks without wrapping: the first block as compared above, then
  // the whole blocks after it. The block after the whole ones is masked.
  const long whole = n & ~15L;
  __m128i lanes = _mm_setzero_si128();
  if (whole > 0) {
    lanes = _mm_sub_epi8(lanes, blanks);
    for (long at = 16; at < whole; at += 16) {
      lanes = _mm_sub_epi8(
          lanes,
          _mm_cmpeq_epi8(
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)),
              blank));
    }
    blanks = _mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + whole)), blank);
  }
  lanes = _mm_sub_epi8(
      lanes,
      _mm_and_si128(blanks, _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                                kKeep + 16 - (n - whole)))));
  __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
  long spaces = _mm_cvtsi128_si64(sums) +
                _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  return {spaces, lead};
#else
  LineBlanks found{0, -1};
  for (long i = 0; i < n; ++i) {
    found.spaces += text[i] == ' ';
    if (found.lead < 0 && !IsBlank(text[i])) {
      found.lead = i;
    }
  }
  if (found.lead < 0) {
    found.lead = n;
  }
  return found;
#endif
}

/// The blanks (0x20) of text[0, n), as BlanksOf finds them (text[n] may be
/// any byte: the lead is not used).
inline long CountSpaces(const char* text, long n) {
  return BlanksOf(text, n).spaces;
}

/// The first character after index p of `text` that is neither a blank nor
/// in a comment; '\n' when the line or the text ends first. p may be -1.
char NextCharAt(const char* text, long p);

/// Index just after the "*/" that closes a comment whose body starts at
/// `from`, or -1 when '\n', '\r' or the end of the text comes first.
long SkipComment(const char* text, long from);

/// The character c (as unsigned char) when the text is blanks, c, blanks,
/// then its end, '\n' or '\r'; 0 otherwise. SingleChar(text, c) is 1
/// exactly when this is c, for every c other than NUL.
int LoneChar(const char* text);

/// A blank, a tab or a line end.
inline bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
/// The character before position i; position 0 has none.
inline char CharBefore(const char* text, long i) {
  return i > 0 ? text[i - 1] : '\0';
}

}  // namespace qvx
