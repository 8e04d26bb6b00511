#include "run/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "run/format.h"
#include "scratch.h"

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

// Formats read when the program is compiled, as the frequent report lines
// are printed.
constexpr char kIntegers[] = "%d %5d %-5d| %ld %7ld %-7ld|";
constexpr char kFields[] = "a line of sixteen: %5ld %-5ld|";
static_assert(format::FixedLayout<kFields>::Applies<long, long>());
constexpr char kUnsigned[] = "%u %lu %12u %-3lu|";
constexpr char kTexts[] = "%s|%10s|%-10s|%.3s|%c%c %% end";
constexpr char kFixed[] = "%.1f%% %5.1f%% %10.2f %.0f %-8.3f|";
constexpr char kPlain[] = "no conversion at all\n";
// Fields at the 16 characters that are copied out in one move, and a room
// asked for anew after each %s.
constexpr char kFieldEdges[] =
    "%16ld|%-16ld|%16ld|%-16ld|%15ld|%-17ld|%17ld|%lu|%-21ld|";
constexpr char kRoomAfterTexts[] =
    "%s %16ld %-3c|%s %-20lu %12.3f|%s|%.2f%%|%s";
constexpr char kLongNotice[] =
    "\n    NOTICE: Line %ld, The keyword, '%s', appears not to be delimited\n"
    "            with scope { .. } operators around its content.  This\n"
    "            could cause a maintenance problem where code falls outside\n"
    "            the intended scope of the '%s' statement.\n";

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

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
  Sink sink;
  va_list args;
  va_start(args, format);
  VEmit(sink, format, args);
  va_end(args);
  return sink.Take();
}

// Each conversion the formatter writes itself, at the edges of its fields,
// its digit counts and its runs of blanks, and formats it hands over.
TEST(EmitTest, FormatsTheCasesWorkedOutByHand) {
  const std::string blanks16(16, ' ');
  const std::string blanks19(19, ' ');
  struct Case {
    std::string got;
    std::string want;
  } cases[] = {
      {Format("%s", ""), ""},
      {Format("no conversion\n"), "no conversion\n"},
      {Format("%%|100%% sure|%d%%", 5), "%|100% sure|5%"},
      {Format("%s|%4s|%-4s|%1s", "ab", "ab", "ab", "ab"), "ab|  ab|ab  |ab"},
      {Format("%.3s|%.*s|%.*s|%.0s|", "abcdef", 2, "xyz", -1, "xyz", "q"),
       "abc|xy|xyz||"},
      {Format("%-4.2s|%4.2s", "abc", "abc"), "ab  |  ab"},
      {Format("%d|%5d|%-5d|%1d", 0, -42, 42, -7), "0|  -42|42   |-7"},
      {Format("%d|%d", INT_MIN, INT_MAX), "-2147483648|2147483647"},
      {Format("%ld|%ld", LONG_MIN, LONG_MAX),
       "-9223372036854775808|9223372036854775807"},
      {Format("%u|%lu", 4294967295u, ULONG_MAX),
       "4294967295|18446744073709551615"},
      {Format("%lu %lu %lu %lu %lu %lu", 9UL, 10UL, 99UL, 100UL, 999999999UL,
              1000000000UL),
       "9 10 99 100 999999999 1000000000"},
      {Format("%lu %lu", 9999999999999999999UL, 10000000000000000000UL),
       "9999999999999999999 10000000000000000000"},
      {Format("%-7ld%7ld|%-6ld|", 1234567L, 12345678L, -12345L),
       "123456712345678|-12345|"},
      {Format("%17d|%-17d|", 7, 7), blanks16 + "7|7" + blanks16 + "|"},
      {Format("%20s|%-20s|", "x", "x"), blanks19 + "x|x" + blanks19 + "|"},
      {Format("%c%c|%3c|%-3c|", 'x', '\t', 'y', 'z'), "x\t|  y|z  |"},
      {Format("%f|%.1f|%5.1f%%", 1.5, 99.95, 99.95), "1.500000|100.0|100.0%"},
      {Format("%10.2f|%-8.1f|%.0f %.0f|%.3f|%.1f", 2.0 / 3.0, 3.25, 2.5, 3.5,
              -0.0005, -0.04),
       "      0.67|3.2     |2 4|-0.001|-0.0"},
      // Handed over to vsnprintf, also after some of the line was written.
      {Format("%05d|%+d|% d|%x|%#o|%.2d", 42, 5, 6, 255, 8, 5),
       "00042|+5| 6|ff|010|05"},
      {Format("%e|%g|%lf|%.12f", 1.5, 0.25, 0.5, 0.5),
       "1.500000e+00|0.25|0.500000|0.500000000000"},
      {Format("%*d|%-*d|", 6, 1, 4, 2), "     1|2   |"},
      {Format("[%s] %5ld %x", "ab", 3L, 255), "[ab]     3 ff"},
      {Format("%lld|%zu|%hd", 5LL, static_cast<size_t>(7), 8), "5|7|8"},
      {Format("%1001d", 1), std::string(1000, ' ') + "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(EmitTest, LongPiecesOutgrowTheRoom) {
  std::string text(5000, 'q');
  EXPECT_EQ(Format("%s|%-5003s|", text.c_str(), text.c_str()),
            text + "|" + text + "   |");
  EXPECT_EQ(Format("%x%s", 255, text.c_str()), "ff" + text);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

// A format is known by its address only where it cannot change; one in a
// buffer is read each time it is printed.
TEST(EmitTest, FormatInABufferIsReadEachTime) {
  char format[16];
  Sink sink;
  for (int round = 0; round < 2; ++round) {
    std::strcpy(format, "%d|");
    Emit(sink, format, 1);
    std::strcpy(format, "%s!%c");
    Emit(sink, format, "x", 'y');
    std::strcpy(format, "%x.");
    Emit(sink, format, 255);
    std::strcpy(format, "plain");
    Emit(sink, format);
  }
  EXPECT_EQ(sink.Text(), "1|x!yff.plain1|x!yff.plain");
}

// More formats than the table keeps, each printed twice: the first ones from
// the table, the later ones read anew.
TEST(EmitTest, FormatsBeyondTheTableArePrintedAlike) {
  constexpr int kCount = 1200;
  static constexpr auto kFormats = [] {
    std::array<std::array<char, 12>, kCount> formats{};
    for (int k = 0; k < kCount; ++k) {
      // "<k>:%d\n" with k in four digits; every third has "%x", which
      // goes to vsnprintf.
      auto& f = formats[static_cast<size_t>(k)];
      f[0] = static_cast<char>('0' + k / 1000);
      f[1] = static_cast<char>('0' + k / 100 % 10);
      f[2] = static_cast<char>('0' + k / 10 % 10);
      f[3] = static_cast<char>('0' + k % 10);
      f[4] = ':';
      f[5] = '%';
      f[6] = k % 3 == 0 ? 'x' : 'd';
      f[7] = '\n';
    }
    return formats;
  }();
  Sink sink;
  for (int round = 0; round < 2; ++round) {
    sink.Clear();
    std::string expected;
    for (int k = 0; k < kCount; ++k) {
      const char* format = kFormats[static_cast<size_t>(k)].data();
      Emit(sink, format, 26);
      expected += std::string(format, 5) + (k % 3 == 0 ? "1a\n" : "26\n");
    }
    EXPECT_EQ(sink.Text(), expected);
  }
}

#pragma GCC diagnostic pop

// A memory sink keeps everything, also when written to after Text(), and
// starts over after Take() and Clear().
TEST(SinkTest, MemorySinkCollectsAcrossTextTakeAndClear) {
  Sink sink;
  sink.Write("ab");
  sink.Put('c');
  Emit(sink, "%d", 12);
  EXPECT_EQ(sink.Text(), "abc12");
  std::string more(3000, 'm');
  sink.Write(more);
  Emit(sink, "%s", "!");
  EXPECT_EQ(sink.Text(), "abc12" + more + "!");
  EXPECT_EQ(sink.Take(), "abc12" + more + "!");
  EXPECT_EQ(sink.Text(), "");
  sink.Write("x");
  EXPECT_EQ(sink.Text(), "x");
  sink.Clear();
  Emit(sink, "%s", "y");
  EXPECT_EQ(sink.Text(), "y");
}

off_t FileSize(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 ? status.st_size : -1;
}

// A file sink writes once it is full, in whole pages of the file where it
// can, keeping the order of the bytes.
TEST(SinkTest, FileSinkFlushesWhenFullInWholePages) {
  constexpr size_t kFull = Sink::kFlushSize;
  constexpr size_t kPage = 4096;
  static_assert(kFull % kPage == 0);
  ScratchDir dir("qvx_sink_");
  std::string path = dir.path() + "/out";
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  auto size_is = [fd](size_t size) {
    return FileSize(fd) == static_cast<off_t>(size);
  };
  std::string expected;
  {
    Sink sink(fd);
    std::string block(kFull - 1, 'a');
    sink.Write(block);
    expected += block;
    EXPECT_TRUE(size_is(0));
    EXPECT_EQ(sink.Text().size(), kFull - 1);
    Emit(sink, "%c", 'b');
    expected += "b";
    EXPECT_TRUE(size_is(kFull));
    EXPECT_EQ(sink.Text(), "");
    Emit(sink, "%s|%5d", "tail", 7);
    expected += "tail|    7";
    EXPECT_TRUE(size_is(kFull));
    EXPECT_TRUE(sink.Flush());
    EXPECT_TRUE(size_is(kFull + 10));
    sink.Write("end");
    expected += "end";
    // A text as large as the buffer is written at once, behind what the
    // buffer holds, up to the last page boundary; the bytes after it are
    // held.
    std::string large(kFull + kPage + 368, 'c');
    sink.Write(large);
    expected += large;
    EXPECT_TRUE(size_is(2 * kFull + kPage));
    EXPECT_EQ(sink.Text(), std::string(381, 'c'));
    // Off a page boundary, a full buffer is written up to the next one.
    std::string fill(kFull - 1, 'd');
    sink.Write(fill);
    expected += fill;
    EXPECT_TRUE(size_is(3 * kFull + kPage));
    EXPECT_EQ(sink.Text(), std::string(380, 'd'));
    EXPECT_TRUE(sink.Flush());
    EXPECT_TRUE(size_is(expected.size()));
  }
  close(fd);
  std::string written;
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    written.append(chunk, n);
  }
  std::fclose(file);
  EXPECT_EQ(written, expected);
}

// After a failed write the sink keeps the error and drops everything.
TEST(SinkTest, FailedWriteDropsTheRest) {
  int fd = open("/dev/full", O_WRONLY);
  if (fd < 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  Sink sink(fd);
  Emit(sink, "%s", "before");
  EXPECT_FALSE(sink.Flush());
  EXPECT_TRUE(sink.Failed());
  EXPECT_EQ(sink.Error(), ENOSPC);
  sink.Write("w");
  sink.Put('p');
  Emit(sink, "%d %x", 1, 2);
  EmitFormat<kIntegers>(sink, 1, 2, 3, 4L, 5L, 6L);
  EmitFormatInline<kFields>(sink, 1L, 2L);
  char* room = sink.Room(3);
  std::memcpy(room, "raw", 3);
  sink.Commit(room + 3);
  EXPECT_EQ(sink.Text(), "");
  EXPECT_FALSE(sink.Flush());
  // A text written at once fails alike.
  Sink large(fd);
  large.Write(std::string(Sink::kFlushSize + 1, 'c'));
  EXPECT_TRUE(large.Failed());
  EXPECT_EQ(large.Error(), ENOSPC);
  close(fd);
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

// Next to the halves between two printed values (the exact ties among them)
// and at the edges of the scaled range: the largest values below 10^15,
// the carry into a new digit, the smallest values and the subnormals.
TEST(FormatFixedTest, RoundsNextToHalvesAsPrintfDoes) {
  std::vector<double> values = {999999999999999.9,
                                999999999999999.875,
                                1e15 - 0.125,
                                999.95,
                                9.9995,
                                99.995,
                                0.5 / 1024,
                                0.5 / 2048,
                                std::ldexp(1.0, -64),
                                4.9e-324,
                                2.2250738585072009e-308,
                                4.825,
                                0.045,
                                1.0 / 64};
  for (int k = 0; k < 4000; ++k) {
    for (double scale : {1.0, 10.0, 100.0, 1000.0}) {
      double tie = (k + 0.5) / scale;
      values.push_back(tie);
      values.push_back(std::nextafter(tie, 0.0));
      values.push_back(std::nextafter(tie, 1e300));
    }
    values.push_back(k / 8.0 + 1.0 / 16);
    values.push_back(1e14 + k + 0.5);
  }
  for (double value : values) {
    for (double signed_value : {value, -value}) {
      for (int precision = 0; precision <= 3; ++precision) {
        char expected[512];
        std::snprintf(expected, sizeof expected, "%.*f", precision,
                      signed_value);
        char out[kFixedSize];
        size_t length = FormatFixed(signed_value, precision, out);
        ASSERT_EQ(std::string(out, length), expected)
            << "value " << signed_value << " precision " << precision;
      }
    }
  }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

// The pieces go behind what the sink holds, and give the bytes snprintf
// gives.
template <const char* kFormat, typename... Args>
void ExpectKnownSameAsPrintf(Args... args) {
  Sink sink;
  sink.Write("held|");
  EmitFormat<kFormat>(sink, args...);
  std::vector<char> expected(16384);
  std::snprintf(expected.data(), expected.size(), kFormat, args...);
  EXPECT_EQ(sink.Text(), "held|" + std::string(expected.data())) << kFormat;
}

#pragma GCC diagnostic pop

TEST(EmitFormatTest, FormatsAsPrintfDoes) {
  ExpectKnownSameAsPrintf<kIntegers>(0, -42, 42, LONG_MIN, 123456789012L, -7L);
  ExpectKnownSameAsPrintf<kIntegers>(INT_MIN, INT_MAX, 99999, LONG_MAX, 0L,
                                     1234567L);
  ExpectKnownSameAsPrintf<kUnsigned>(4294967295u, 18446744073709551615UL, 7u,
                                     0UL);
  ExpectKnownSameAsPrintf<kTexts>("ab", "toolongtext", "", "abcdef", 'x', '\t');
  ExpectKnownSameAsPrintf<kFixed>(99.95, 2.0 / 3.0, -0.0005, 1e9 + 0.5, 3.25);
  // Each side of the values written in line: not a number, the infinities,
  // a negative zero, a subnormal, 10^15 and the double below it.
  ExpectKnownSameAsPrintf<kFixed>(std::nan(""), -HUGE_VAL, -0.0, 4e-320,
                                  HUGE_VAL);
  ExpectKnownSameAsPrintf<kFixed>(1e15, std::nextafter(1e15, 0.0), -1e15,
                                  -std::nextafter(1e15, 0.0), 0.05);
  ExpectKnownSameAsPrintf<kPlain>();
  ExpectKnownSameAsPrintf<kFieldEdges>(1234567890123456L, -123456789012345L,
                                       -1234567890123456L, 123456789012345L,
                                       -12345678901234L, 12345678901234567L,
                                       -1L, 18446744073709551615UL, LONG_MIN);
  const std::string text(5000, 'q');
  ExpectKnownSameAsPrintf<kLongNotice>(21L, "if", text.c_str());
  ExpectKnownSameAsPrintf<kRoomAfterTexts>(text.c_str(), -7L, 'x', "",
                                           ULONG_MAX, -0.0625, text.c_str(),
                                           99.995, text.c_str());
}

// Integers on each side of the steps the writer takes: one digit or two in
// a field or in none, the widest value a right-aligned field holds and the
// next, the four digits taken at a time and the 32-bit limit, negatives.
constexpr char kIntegerFields[] =
    "%ld|%1ld|%2ld|%-2ld|%-1ld|%3ld|%-3ld|%7ld|%-7ld|%19ld|%-20ld|";
TEST(EmitFormatTest, IntegersAtTheEdgesOfTheirFields) {
  std::vector<long> values = {999L,        1000L,
                              9999L,       10000L,
                              99999L,      100000L,
                              9999999L,    10000000L,
                              99999999L,   100000000L,
                              4294967295L, 4294967296L,
                              LONG_MAX,    -1L,
                              -9L,         -10L,
                              -99L,        -100L,
                              -999999L,    -1000000L,
                              LONG_MIN,    1000000000000000000L};
  // Every entry of the tables of digit pairs.
  for (long value = 0; value <= 120; ++value) {
    values.push_back(value);
  }
  for (long value : values) {
    SCOPED_TRACE(value);
    ExpectKnownSameAsPrintf<kIntegerFields>(value, value, value, value, value,
                                            value, value, value, value, value,
                                            value);
    EXPECT_SAME_AS_PRINTF(kIntegerFields, value, value, value, value, value,
                          value, value, value, value, value, value);
  }
}

// What the compiled pieces cannot write goes to vsnprintf whole, with
// nothing of the pieces left behind: a null %s and a %f too long for
// FormatFixed.
TEST(EmitFormatTest, HandsOverWhatItCannotWrite) {
  Sink sink;
  sink.Write("held|");
  EmitFormat<kTexts>(sink, static_cast<const char*>(nullptr), "b", "c", "d",
                     'e', 'f');
  EXPECT_EQ(sink.Text(), "held|(null)|         b|c         |d|ef % end");
  ExpectKnownSameAsPrintf<kFixed>(1e300, -1e20, 2.5, 0.5, 7.0);
}

// A std::string given as a string_view prints as its C string does, on
// each side of fields from no fill to one wider than the short blank runs,
// and goes to vsnprintf as its C string with the rest of a format that the
// pieces cannot write.
constexpr char kViewFields[] = "%-44s|%46s|%s|%-70s %ld";
constexpr char kViewFallback[] = "%-20s %f";
TEST(EmitFormatTest, StringViewPrintsAsItsText) {
  for (size_t length : {0, 1, 15, 16, 17, 28, 31, 32, 33, 48, 49, 60, 80}) {
    const std::string text(length, 'n');
    Sink sink;
    EmitFormat<kViewFields>(sink, std::string_view(text),
                            std::string_view(text), std::string_view(text),
                            std::string_view(text), 7L);
    char expected[512];
    std::snprintf(expected, sizeof expected, kViewFields, text.c_str(),
                  text.c_str(), text.c_str(), text.c_str(), 7L);
    EXPECT_EQ(sink.Text(), expected) << length;
  }
  const std::string name = "drop_through";
  Sink sink;
  EmitFormat<kViewFallback>(sink, std::string_view(name), 1e300);
  std::vector<char> expected(512);
  std::snprintf(expected.data(), expected.size(), kViewFallback, name.c_str(),
                1e300);
  EXPECT_EQ(sink.Text(), std::string(expected.data()));
}

// A format whose fields all have widths is written as one text with the
// values put into it while each fills no more than its field, and piece by
// piece once one is wider: each value at its field's width and one past it,
// negatives, -0.0, NaN, and %f values that round up to one more digit.
constexpr char kFixedLayoutFields[] =
    "[%-6s|%5s] %-4ld %4ld %-3d %3u %5.1f%% %-6.2f %4.0f\n";
static_assert(format::FixedLayout<kFixedLayoutFields>::Applies<
              std::string_view, std::string_view, long, long, int, unsigned,
              double, double, double>());
TEST(EmitFormatTest, FixedLayoutAtTheEdgesOfItsFields) {
  struct Case {
    const char* left;
    const char* right;
    long a, b;
    int c;
    unsigned d;
    double e, f, g;
  };
  const Case cases[] = {
      {"", "", 0, 0, 0, 0, 0.0, 0.0, 0.0},
      {"abcdef", "vwxyz", 9999, 9999, 999, 999, 998.94, 999.994, 9998.4},
      {"abcdefg", "uvwxyz", 10000, 10000, 1000, 1000, 999.0, 1000.0, 9999.0},
      {"a", "z", 99, 100, 10, 9, 99.95, 9.995, 0.5},
      {"ab", "yz", -1, -99, -1, 4294967295u, -0.0, -0.001, 1.5},
      {"abc", "xyz", LONG_MIN, 123, 7, 100, std::nan(""), HUGE_VAL, 2.5},
      {"name", "n", 12, 3456, 42, 42, 7.25, 0.125, 999.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left) + "/" + c.right);
    std::string left = c.left;
    std::string right = c.right;
    Sink sink;
    sink.Write("held|");
    EmitFormat<kFixedLayoutFields>(sink, std::string_view(left),
                                   std::string_view(right), c.a, c.b, c.c, c.d,
                                   c.e, c.f, c.g);
    char expected[512];
    std::snprintf(expected, sizeof expected, kFixedLayoutFields, c.left,
                  c.right, c.a, c.b, c.c, c.d, c.e, c.f, c.g);
    EXPECT_EQ(sink.Text(), "held|" + std::string(expected));
    // Written in the caller's code, and handed on where a value is wider.
    Sink in_line;
    in_line.Write("held|");
    EmitFormatInline<kFixedLayoutFields>(in_line, std::string_view(left),
                                         std::string_view(right), c.a, c.b, c.c,
                                         c.d, c.e, c.f, c.g);
    EXPECT_EQ(in_line.Text(), "held|" + std::string(expected));
  }
}

// A text written into a format's %s when the program is compiled prints as
// the format printed with the text: each %s takes it, "%%s" stays literal,
// a '%' in the text is kept, and the other conversions still convert.
constexpr char kFillFormat[] = "[%s] %%s %5ld '%s'%s";
constexpr char kFillText[] = "5% do";
constexpr char kFillEmpty[] = "";
TEST(EmitFormatTest, FilledTextPrintsAsItsArgument) {
  Sink sink;
  EmitFormat<kFilled<kFillFormat, kFillText>>(sink, 42L);
  EXPECT_EQ(sink.Text(), "[5% do] %s    42 '5% do'5% do");
  sink.Clear();
  EmitFormat<kFilled<kFillFormat, kFillEmpty>>(sink, -3L);
  EXPECT_EQ(sink.Text(), "[] %s    -3 ''");
  sink.Clear();
  EmitFormat<kFilled<kLongNotice, kFillText>>(sink, 7L);
  char expected[1024];
  std::snprintf(expected, sizeof expected, kLongNotice, 7L, kFillText,
                kFillText);
  EXPECT_EQ(sink.Text(), expected);
}

TEST(EmitTest, LongOutputIsWhole) {
  std::string text(5000, 'q');
  Sink sink;
  Emit(sink, "[%s] %5d", text.c_str(), 3);
  EXPECT_EQ(sink.Text(), "[" + text + "]     3");
}

}  // namespace
}  // namespace qvx
