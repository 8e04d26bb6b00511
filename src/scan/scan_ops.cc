/*
 * Walks a NUL-terminated line by index to answer small questions about its characters, with no
 * state kept between calls. NextCharAt and FindCodeChar share SkipComment, whose negative result
 * means the line ended inside the comment and ends their search too. SingleChar rests on LoneChar,
 * and TemplateLineText on Ltrim. The processor flags are set during static initialisation and do
 * not affect these walks.
 */
#include "scan/scan_ops.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/line_scanner.h"

namespace qvx {

#if defined(__x86_64__) || defined(__i386__)
// Each may be set before the constructor that reads the processor's
// features has run: __builtin_cpu_init runs it first.
const bool kHasSsse3 =
    (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
const bool kHasSse42 =
    (__builtin_cpu_init(), __builtin_cpu_supports("sse4.2") != 0);
// One missing feature of the four turns the flag off.
const bool kHasAvx2 =
    (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0 &&
                               __builtin_cpu_supports("bmi") != 0 &&
                               __builtin_cpu_supports("bmi2") != 0 &&
                               __builtin_cpu_supports("popcnt") != 0);
#endif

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
    // strcspn also stops at the NUL, so q never passes the end.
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
  // LoneChar's 0 means no match, so a NUL c must be ruled out first. The cast makes bytes above
  // 0x7f compare equal where char is signed.
  return c != '\0' && LoneChar(text) == static_cast<unsigned char>(c) ? 1 : 0;
}

int LoneChar(const char* text) {
  long q = 0;
  while (IsBlank(text[q])) {
    ++q;
  }
  // Only NUL is refused here: for "\n" the line end itself is the character, and the result is 10.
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
  // The length test keeps an all-blank text from reading before start.
  if (length > 0 && start[length - 1] == '\n') {
    --length;
  }
  return std::string(start, length);
}

const char* Ltrim(const char* text) {
  // NUL is not a blank, so the loop ends there at the latest.
  while (IsBlank(*text)) {
    ++text;
  }
  return text;
}

}  // namespace qvx
