#include "scan/scan_ops.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/line_scanner.h"

namespace qvx {

long CountSpaces(const char* text, long n) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  long spaces = 0;
  long i = 0;
#if defined(__SSE2__)
  // A blank becomes 1, anything else 0, and the sums of absolute
  // differences against zero add the bytes of each half.
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i one = _mm_set1_epi8(1);
  __m128i sums = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    sums = _mm_add_epi64(
        sums, _mm_sad_epu8(_mm_and_si128(_mm_cmpeq_epi8(v, blank), one),
                           _mm_setzero_si128()));
  }
  spaces += _mm_cvtsi128_si64(sums) +
            _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
#endif
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    // A byte of x is zero exactly where the text holds a blank; the top
    // bit of each byte of `zero` is set exactly there.
    uint64_t x = word ^ (0x20 * kOnes);
    uint64_t zero = ~(((x & ~kHigh) + ~kHigh) | x | ~kHigh);
    spaces += static_cast<long>(((zero >> 7) * kOnes) >> 56);
  }
  for (; i < n; ++i) {
    spaces += text[i] == ' ';
  }
  return spaces;
}

long SkipComment(const char* text, long from) {
  for (long q = from;; ++q) {
    char c = text[q];
    if (c == '\0' || c == '\n' || c == '\r') {
      return -1;
    }
    if (c == '*' && text[q + 1] == '/') {
      return q + 2;
    }
  }
}

char NextCharAt(const char* text, long p) {
  long q = p + 1;
  for (;;) {
    char c = text[q];
    if (c == '\0') {
      return '\n';
    }
    if (c == '/') {
      if (text[q + 1] == '/' || text[q + 1] == '*') {
        // Both kinds of comment are skipped to the next "*/".
        q = SkipComment(text, q + 2);
        if (q < 0) {
          return '\n';
        }
        continue;
      }
      ++q;  // the character after a lone '/' is examined in its place
      continue;
    }
    if (IsBlank(c)) {
      ++q;
      continue;
    }
    return c;
  }
}

char NextChar(const char* p) {
  if (p == nullptr) {
    return '\n';
  }
  return NextCharAt(p, 0);
}

int FindCodeChar(const char* text, char c) {
  if (text == nullptr) {
    return 0;
  }
  // Only the line's end, a '/' and c itself stop the walk.
  const char stops[] = {'\n', '\r', '/', c, '\0'};
  long q = 0;
  for (;;) {
    q += static_cast<long>(std::strcspn(text + q, stops));
    char ch = text[q];
    if (ch == '\0' || ch == '\n' || ch == '\r') {
      return 0;
    }
    if (ch == '/') {
      if (text[q + 1] == '/' || text[q + 1] == '*') {
        q = SkipComment(text, q + 2);
        if (q < 0) {
          return 0;
        }
        continue;
      }
      ++q;
      continue;
    }
    return 1;
  }
}

int SingleChar(const char* text, char c) {
  return c != '\0' && LoneChar(text) == static_cast<unsigned char>(c) ? 1 : 0;
}

int LoneChar(const char* text) {
  long q = 0;
  while (IsBlank(text[q])) {
    ++q;
  }
  char c = text[q];
  if (c == '\0') {
    return 0;
  }
  ++q;
  while (IsBlank(text[q])) {
    ++q;
  }
  char end = text[q];
  return end == '\0' || end == '\n' || end == '\r'
             ? static_cast<unsigned char>(c)
             : 0;
}

std::string TemplateLineText(const char* text) {
  const char* start = Ltrim(text);
  size_t length = std::strlen(start);
  if (length > 0 && start[length - 1] == '\n') {
    --length;
  }
  return std::string(start, length);
}

const char* Ltrim(const char* text) {
  while (IsBlank(*text)) {
    ++text;
  }
  return text;
}

}  // namespace qvx
