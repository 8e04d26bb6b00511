#include "run/output.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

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

// The fixed-point conversion decides its rounding on the exact value, ties
// to even, as printf does.
TEST(FormatFixedTest, RoundsAsPrintfDoes) {
  std::vector<double> values = {
      0.0,       -0.0,       0.05,
      0.15,      0.25,       0.35,
      0.5,       1.5,        2.5,
      0.125,     0.0625,     99.95,
      99.949999, 100.0,      -0.04,
      -2.5,      1e14 + 0.5, 123456.7895,
      9.995,     1.0 / 3.0,  static_cast<float>(100.0 * 7 / 9)};
  std::mt19937_64 random(7);
  for (int k = 0; k < 5000; ++k) {
    values.push_back(static_cast<double>(random() % 2000000) / 1000.0);
    values.push_back(
        static_cast<float>(100.0 * static_cast<double>(random() % 5000) /
                           static_cast<double>(1 + random() % 5000)));
    double bits_value;
    uint64_t bits = random();
    std::memcpy(&bits_value, &bits, sizeof bits_value);
    values.push_back(bits_value);
  }
  for (double value : values) {
    for (int precision = 0; precision <= 9; ++precision) {
      char expected[512];
      std::snprintf(expected, sizeof expected, "%.*f", precision, value);
      char out[kFixedSize];
      size_t length = FormatFixed(value, precision, out);
      if (length == 0) {
        EXPECT_GE(std::strlen(expected), kFixedSize) << value;
        continue;
      }
      ASSERT_EQ(std::string(out, length), expected)
          << "value " << value << " precision " << precision;
    }
  }
}

TEST(EmitTest, LongOutputIsWhole) {
  std::string text(5000, 'q');
  Sink sink;
  Emit(sink, "[%s] %5d", text.c_str(), 3);
  EXPECT_EQ(sink.Text(), "[" + text + "]     3");
}

}  // namespace
}  // namespace qvx
