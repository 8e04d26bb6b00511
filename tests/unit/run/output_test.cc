#include "run/output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

namespace qvx {
namespace {

// Emit must give the bytes snprintf gives, for the conversions the reports
// use and for those it hands over whole.
#define EXPECT_SAME_AS_PRINTF(...)                                 \
  do {                                                             \
    Sink sink;                                                     \
    Emit(sink, __VA_ARGS__);                                       \
    char expected[4096];                                           \
    std::snprintf(expected, sizeof expected, __VA_ARGS__);         \
    EXPECT_EQ(sink.Text(), std::string(expected)) << #__VA_ARGS__; \
  } while (0)

TEST(EmitTest, FormatsAsPrintfDoes) {
  EXPECT_SAME_AS_PRINTF("plain text\n");
  EXPECT_SAME_AS_PRINTF("%s|%10s|%-10s|%.3s|%.*s", "ab", "ab", "ab", "abcdef",
                        2, "xyz");
  EXPECT_SAME_AS_PRINTF("%d %5d %-5d| %ld %7ld %-7ld|", 0, -42, 42, LONG_MIN,
                        123456789012L, -7L);
  EXPECT_SAME_AS_PRINTF("%u %lu %12u", 4294967295u, 18446744073709551615UL, 7u);
  EXPECT_SAME_AS_PRINTF("%c%c %% %5.1f%% %10.2f %.0f %12.3f %-8.1f|", 'x', '\t',
                        99.95, 2.0 / 3.0, 1e9 + 0.5, -0.0005, 3.25);
  EXPECT_SAME_AS_PRINTF("  Function: %-44sBegin Line %7ld\n", "Queue::Push",
                        9L);
  EXPECT_SAME_AS_PRINTF("%-5s|%3s|", "toolongtext", "toolong");
  // Handed over to vsnprintf whole.
  EXPECT_SAME_AS_PRINTF("%05d %+d % d %x %#o %e %g", 42, 5, 6, 255, 8, 1.5,
                        0.25);
  EXPECT_SAME_AS_PRINTF("%*d|%-*d", 6, 1, 4, 2);
}

TEST(EmitTest, LongOutputIsWhole) {
  std::string text(5000, 'q');
  Sink sink;
  Emit(sink, "[%s] %5d", text.c_str(), 3);
  EXPECT_EQ(sink.Text(), "[" + text + "]     3");
}

}  // namespace
}  // namespace qvx
