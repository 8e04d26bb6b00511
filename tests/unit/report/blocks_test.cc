#include "report/blocks.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "recognise/function.h"

namespace qvx {
namespace {

constexpr char kEmpty[] = "";
constexpr char kOdd[] = "~~ Functional Quality Notices ~~!";
constexpr char kWide73[] =
    "1234567890123456789012345678901234567890123456789012345678901234567890123";
constexpr char kWide74[] =
    "1234567890123456789012345678901234567890123456789012345678901234567890123"
    "4";
constexpr char kWide80[] =
    "1234567890123456789012345678901234567890"
    "1234567890123456789012345678901234567890";

// The titles worked out when the program is compiled are Center's, also
// where the title leaves no blanks to add.
TEST(CenteredTest, IsCenterOfTheTitle) {
  EXPECT_EQ(kCentered<kEmpty>, Center(kEmpty));
  EXPECT_EQ(kCentered<kOdd>, Center(kOdd));
  EXPECT_EQ(kCentered<kWide73>, Center(kWide73));
  EXPECT_EQ(kCentered<kWide74>, Center(kWide74));
  EXPECT_EQ(kCentered<kWide80>, Center(kWide80));
  EXPECT_EQ(std::string(kCentered<kWide74>), " " + std::string(kWide74) + "\n");
}

// A title written in two parts is centred as the whole of it, also where
// each part has an odd length.
TEST(CenteredTest, TwoPartsAreCentredAsOne) {
  const std::string parts[][2] = {
      {"End of File: ", "a.c"},
      {"End of File: ", "ab.c"},
      {"abc", "de"},
      {"", ""},
      {"", kWide80},
      {kWide73, "x"},
  };
  for (const auto& [title, rest] : parts) {
    SCOPED_TRACE(title + rest);
    RunContext ctx(RunContext::InMemory{});
    PutCentered(&ctx, title, rest);
    EXPECT_EQ(ctx.Out.Text(), Center(title + rest));
  }
}

std::string StrftimeText(long t) {
  time_t value = static_cast<time_t>(t);
  struct tm parts;
  char buffer[64];
  if (localtime_r(&value, &parts) == nullptr ||
      std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &parts) ==
          0) {
    return "";
  }
  return buffer;
}

// The ctime text is strftime's: days of one and two digits, the first and
// last years of four digits and the years beyond them, times before 1970
// and a time localtime cannot convert.
TEST(CtimeTextTest, IsStrftimeText) {
  std::vector<long> times = {0,
                             -1,
                             951782400,     // 2000-02-29
                             1767225599,    // 2025-12-31 23:59:59
                             -30610224000,  // 1000-01-01
                             -30610224001,
                             253402300799,  // 9999-12-31 23:59:59
                             253402300800,
                             -62135596800,  // 0001-01-01
                             -100000000000,
                             LONG_MAX,
                             LONG_MIN};
  std::mt19937_64 random(11);
  for (int k = 0; k < 2000; ++k) {
    times.push_back(static_cast<long>(random() % 4000000000UL));
  }
  for (long t : times) {
    EXPECT_EQ(CtimeText(t), StrftimeText(t)) << t;
  }
}

// Each file's heading shows its own date, whether the file before had the
// same time, another one or one that localtime cannot convert.
TEST(FileHeadingTest, ShowsEachFilesDate) {
  const long times[] = {1767225599, 1767225599, 951782400, LONG_MAX,
                        LONG_MAX,   1767225599, 0};
  RunContext ctx(RunContext::InMemory{});
  for (long t : times) {
    SCOPED_TRACE(t);
    struct stat status {};
    status.st_mode = S_IFREG;
    status.st_size = 123;
    status.st_mtime = static_cast<time_t>(t);
    ctx.Out.Clear();
    EmitFilename("a.c", &ctx, &status);
    EXPECT_NE(ctx.Out.Text().find("  Date: " + StrftimeText(t) + "  "),
              std::string::npos)
        << ctx.Out.Text();
    EXPECT_EQ(ctx.FileTime, t);
  }
}

constexpr char kFirst[] = "a %ld|";
constexpr char kSecond[] = "%-4s|%%\n";

TEST(JoinedTest, PrintsThePartsInTurn) {
  Sink sink;
  EmitFormat<kJoined<kFirst, kLineEnd, kSecond>>(sink, 12L, "b");
  EXPECT_EQ(sink.Text(), "a 12|\nb   |%\n");
}

// A function's block, written in one format per form, is what its lines
// printed one by one give.
TEST(FunctionBlockTest, EachFormIsItsLinesInTurn) {
  const std::string rule(kUnderscoreLine);
  const std::string title = Center("~~ Functional Quality Notices ~~");
  const std::string begin = "\n  Function: " + std::string("Box<T>::area") +
                            std::string(44 - 12, ' ') + "Begin Line      12\n";
  const std::string end = "\n  Function: Box<T>::area" +
                          std::string(46 - 12, ' ') + "End Line      20\n";
  const std::string complexity =
      "  Cyclomatic Complexity 4      Comparison Complexity 2       Total"
      "       6\n";
  const std::string sum =
      "  LoC 7        eLoC 5        Comments 1       Blanks 0       Lines"
      "       9\n";
  struct Case {
    const char* name;
    int notices, complexity, template_pending;
    std::string begin, close;
  } cases[] = {
      {"plain", 0, 0, 0, begin, sum + "\n"},
      {"complexity", 0, 1, 0, begin, complexity + sum + "\n"},
      {"notices", 1, 0, 0, rule + begin + "\n" + title,
       end + sum + rule + "\n"},
      {"notices, complexity, template", 1, 1, 1,
       rule + begin + "  Template: template <class T>\n\n" + title,
       end + complexity + sum + rule + "\n"},
      {"template", 0, 0, 1, begin + "  Template: template <class T>\n",
       sum + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunContext ctx{RunContext::InMemory{}};
    ctx.FunctionMode = 1;
    ctx.NoticeMode = c.notices;
    ctx.ComplexityMode = c.complexity;
    ctx.TemplatePending = c.template_pending;
    ctx.TemplateText = "template <class T>";
    ctx.FunctionName = "Box<T>::area\n";
    ctx.PhysicalLines = 12;
    FunctionBegin(&ctx);
    EXPECT_EQ(ctx.Out.Text(), c.begin);
    EXPECT_EQ(ctx.TemplatePending, 0);
    ctx.Out.Clear();

    LineRecord rec{};
    rec.text = "}";
    rec.scan_length = 1;
    rec.line = 20;
    ctx.FunctionStartLine = 12;
    ctx.PhysicalLines = 20;
    ctx.FunctionPending = 1;
    ctx.FunctionCount = 1;
    ctx.CodeLines = 6;
    ctx.BraceOnlyLines = 2;
    ctx.CommentLines = 1;
    ctx.FuncIfCount = 3;
    ctx.FuncComparisonCount = 2;
    ctx.NoticeBits = 0;
    FunctionFinish(rec, 0, &ctx);
    EXPECT_EQ(ctx.Out.Text(), c.close);
  }
}

}  // namespace
}  // namespace qvx
