#include "listing/code_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace qvx {
namespace {

std::string Bar(size_t length) {
  return std::string(length, '_');
}

TEST(CeilTest, RoundsUpAllButWholeValues) {
  struct Case {
    double x;
    long expected;
  } cases[] = {
      {0.0, 0}, {0.25, 1},         {1.0, 1},          {1.0001, 2},
      {3.0, 3}, {141.0 / 65.0, 3}, {130.0 / 65.0, 2}, {511.0 / 65.0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(Ceil(c.x), c.expected);
  }
}

struct ListingTest : ::testing::Test {
  RunContext ctx{RunContext::InMemory{}};

  void Geometry(int line_length, int left_margin) {
    ctx.LineLength = line_length;
    ctx.LeftMargin = left_margin;
    ctx.LeftMarginText.assign(static_cast<size_t>(left_margin), ' ');
  }
};

TEST_F(ListingTest, BarsAndTitleWithTheDefaults) {
  Geometry(72, 5);
  ASSERT_TRUE(SetBars(&ctx));
  EXPECT_EQ(ctx.ListingBarTop, "     " + Bar(72) + "\n\n");
  EXPECT_EQ(ctx.ListingBarBottom, "     " + Bar(72) + "\n");
  // 5 of margin and ceil((72 - 21) / 2) = 26.
  EXPECT_EQ(ctx.ListingHeaderLine,
            std::string(31, ' ') + "QVX 3.00 Code Listing\n");
  EXPECT_EQ(ctx.Out.Text(), "");
}

TEST_F(ListingTest, TitleCentringAndShortBars) {
  struct Case {
    int line_length;
    int left_margin;
    const char* title;
    size_t indent;
    size_t bar;
  } cases[] = {
      {20, 0, "12345678901234567890", 0, 48},  // the title fills the line
      {21, 0, "12345678901234567890", 1, 48},  // odd blank to the left
      {48, 3, "ab", 26, 48},
      {49, 0, "ab", 24, 49},  // one column over 48 lengthens the bars
      {73, 5, "12345678901234567890", 32, 73},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Geometry(c.line_length, c.left_margin);
    ctx.ListingTitle = c.title;
    ASSERT_TRUE(SetBars(&ctx));
    EXPECT_EQ(ctx.ListingHeaderLine,
              std::string(c.indent, ' ') + c.title + "\n");
    EXPECT_EQ(ctx.ListingBarBottom, ctx.LeftMarginText + Bar(c.bar) + "\n");
  }
}

TEST_F(ListingTest, TitleLongerThanTheLineIsRefused) {
  Geometry(30, 5);
  ctx.ListingTitle = std::string(40, 'H');
  EXPECT_FALSE(SetBars(&ctx));
  EXPECT_EQ(ctx.Out.Text(),
            "\n  Error: The Specified header length (40) exceeds\n"
            "         the available line length (30). \n"
            "         Header: " +
                std::string(40, 'H') + "\n");
}

TEST_F(ListingTest, LinesAreNumberedAndWrapped) {
  const std::string m = "     ";           // margin
  const std::string more = m + "     | ";  // continuation prefix
  const std::string c65(65, 'c');          // one full row with the defaults
  struct Case {
    std::string line;
    long number;
    long rows;
    std::string printed;
  } cases[] = {
      {"int x;\n", 7, 1, m + "    7| int x;\n"},
      {"\n", 1, 1, m + "    1| \n"},
      {std::string(64, 'c') + "\n", 2, 1,
       m + "    2| " + std::string(64, 'c') + "\n"},
      // w characters and the line end: the line end has a row of its own.
      {c65 + "\n", 3, 2, m + "    3| " + c65 + "\n" + more + "\n"},
      {c65 + c65 + "0123456789\n", 4, 3,
       m + "    4| " + c65 + "\n" + more + c65 + "\n" + more + "0123456789\n"},
      // A 511-character piece has no line end; its last row gets one.
      {std::string(511, 'c'), 5, 8,
       m + "    5| " + c65 + "\n" + more + c65 + "\n" + more + c65 + "\n" +
           more + c65 + "\n" + more + c65 + "\n" + more + c65 + "\n" + more +
           c65 + "\n" + more + std::string(56, 'c') + "\n"},
      {"x\n", 99999, 1, m + "99999| x\n"},
      {"x\n", 123456, 1, m + "123456| x\n"},
      // A piece emptied by a NUL byte prints only its prefix.
      {"", 8, 1, m + "    8| "},
  };
  Geometry(72, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ctx.Out.Clear();
    EXPECT_EQ(PutLine(c.line, c.number, &ctx), c.rows);
    EXPECT_EQ(ctx.Out.Text(), c.printed);
  }
}

// A listing from a pipe whose name has no status: the date line is only the
// margin, so the top bar follows on the same line.
TEST_F(ListingTest, PagesCloseAfterTheBodyRowsAndTheLastIsFilled) {
  Geometry(20, 2);
  ctx.PageLength = 10;  // 4 body rows with no top margin
  ctx.TopMargin = 0;
  ctx.ListingTitle = "T";
  ASSERT_TRUE(SetBars(&ctx));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string text = "a\nb\nc\nabcdefghijklmnop\ne";  // no last line end
  ASSERT_EQ(write(fds[1], text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
  close(fds[1]);
  PrintCode(fds[0], "/no/a.c", &ctx);
  close(fds[0]);

  auto header = [](const char* page) {
    return std::string(12, ' ') + "T\n" + "  File: /no/a.c  Page: " + page +
           "\n" + "    " + Bar(48) + "\n\n";
  };
  const std::string bottom = "  " + Bar(48) + "\n\f\n";
  EXPECT_EQ(ctx.Out.Text(),
            header("1") +                   // rows 1
                "      1| a\n"              // 2
                "      2| b\n"              // 3
                "      3| c\n"              // 4
                "      4| abcdefghijklm\n"  // 5 and 6: past the limit
                "       | nop\n" +
                bottom + header("2") +  // rows 1
                "      5| e\n"          // 2
                "\n\n\n" +              // 3, 4 and 5 fill the page
                bottom);
}

TEST_F(ListingTest, EmptyFileGivesOneEmptyPage) {
  Geometry(20, 0);
  ctx.PageLength = 10;
  ctx.TopMargin = 2;  // rows start at 3: two empty body rows
  ctx.ListingTitle = "T";
  ASSERT_TRUE(SetBars(&ctx));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[1]);
  PrintCode(fds[0], "/no/b.c", &ctx);
  close(fds[0]);
  EXPECT_EQ(ctx.Out.Text(), "\n\n" + std::string(10, ' ') + "T\n" +
                                "File: /no/b.c   Page: 1\n" + Bar(48) + "\n\n" +
                                "\n\n" + Bar(48) + "\n\f\n");
}

TEST_F(ListingTest, LongNamePushesThePageNumberRight) {
  Geometry(20, 0);
  ctx.ListingTitle = "T";
  ASSERT_TRUE(SetBars(&ctx));
  SetHeaderLine("/no/such/directory/file.c", 12, &ctx);
  EXPECT_EQ(ctx.Out.Text(), std::string(10, ' ') + "T\n" +
                                "File: /no/such/directory/file.cPage: 12\n" +
                                Bar(48) + "\n\n");
}

}  // namespace
}  // namespace qvx
