/*
 * Tests the yes-or-no dialogue that sets the notice bits. Input turns a string into a FILE*, and a
 * context built in memory collects the output for comparison. The GetAnswer tests fix how one word
 * is judged and what happens when the input runs out. The QuerySetup tests rely on those rules:
 * they feed a whole dialogue, then check the resulting bits, the number of prompts and the printed
 * text.
 */
#include "notice/query.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "notice/notice.h"

namespace qvx {
namespace {

constexpr const char* kPrompt = "  Activate this notification? [y/n]: ";

// A FILE* reading `text`, closed with the test.
struct Input {
  // The stream reads straight from the buffer of data, so data must be neither changed nor moved
  // while file is open. Empty text goes through /dev/null because fmemopen may refuse a size of
  // zero.
  explicit Input(const std::string& text) : data(text) {
    file = data.empty() ? std::fopen("/dev/null", "r")
                        : fmemopen(data.data(), data.size(), "r");
  }
  ~Input() { std::fclose(file); }
  std::string data;
  std::FILE* file;
};

// Moves on by one character after a match, so overlapping matches would count too. An unmatched
// text gives 0.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(GetAnswerTest, JudgesTheFirstCharacterOfEachWord) {
  // Each word once, then the end of the input repeats the last answer.
  Input input("y n Yes x 1 no N\n\t  nope yes\n");
  // Nine words give the first nine values; x and 1 count as yes, since only a leading n or N means
  // no. The last two values repeat the final yes after the input has ended.
  int expected[] = {1, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1};
  RunContext ctx{RunContext::InMemory{}};
  int last = 1;
  for (int want : expected) {
    EXPECT_EQ(GetAnswer(&ctx, input.file, &last), want);
  }
  EXPECT_EQ(ctx.Out.Text(), [] {
    std::string all;
    for (int i = 0; i < 11; ++i) {
      all += kPrompt;
    }
    return all;
  }());
}

TEST(GetAnswerTest, ExhaustedInputRepeatsThePreviousAnswer) {
  RunContext ctx{RunContext::InMemory{}};
  Input empty("");
  // GetAnswer reads its fallback from here and stores each new answer back, so the caller must set
  // it before the first call.
  int last = 1;
  EXPECT_EQ(GetAnswer(&ctx, empty.file, &last), 1);  // yes with none before
  Input one("n");
  EXPECT_EQ(GetAnswer(&ctx, one.file, &last), 0);
  EXPECT_EQ(GetAnswer(&ctx, one.file, &last), 0);
  EXPECT_EQ(last, 0);
}

TEST(GetAnswerTest, LongWordIsOneAnswer) {
  RunContext ctx{RunContext::InMemory{}};
  Input input("n" + std::string(100000, 'x') + " y");
  int last = 1;
  // The second call must find the y, which proves that the first one consumed all 100001
  // characters of its word.
  EXPECT_EQ(GetAnswer(&ctx, input.file, &last), 0);
  EXPECT_EQ(GetAnswer(&ctx, input.file, &last), 1);
}

std::string Answers(int yes_before, const char* middle, int yes_after) {
  std::string text;
  for (int i = 0; i < yes_before; ++i) {
    text += "y\n";
  }
  text += middle;
  for (int i = 0; i < yes_after; ++i) {
    text += "y\n";
  }
  return text;
}

// The start bits and the answers go in; the final bits and the prompt count come out. A full
// dialogue has 25 questions, matching the 25 low bits of 0x1ffffff. A string of n's without blanks
// is a single word, so the end of input supplies the remaining no answers. A no to C++ keywords
// drops one question and clears two bits, leaving 0x7fffff.
TEST(QuerySetupTest, ResultingNoticeBits) {
  struct Case {
    const char* name;
    uint32_t start;
    std::string answers;
    uint32_t result;
    size_t questions;
  } cases[] = {
      {"all yes", 0, Answers(25, "", 0), 0x1ffffff, 25},
      {"all no, so .h exemption not asked", kDefaultNoticeBits,
       std::string(25 * 2, 'n'), 0, 24},
      // The C++ keyword check is the 17th question; the .h setting goes
      // with it.
      {"no to C++ keywords", kDefaultNoticeBits, Answers(16, "n\n", 7),
       0x7fffff, 24},
      {"input ends after a no", kDefaultNoticeBits, "y\nN\n", 1u << 2, 24},
      {"no input at all", 0, "", 0x1ffffff, 25},
      {"upper bits are kept", 0xfe000000u, std::string(25, 'n'), 0xfe000000u,
       24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh context for each case keeps the bits and the output of one dialogue out of the next.
    RunContext ctx{RunContext::InMemory{}};
    ctx.NoticeBits = c.start;
    Input input(c.answers);
    QuerySetup(&ctx, input.file);
    EXPECT_EQ(ctx.NoticeBits, c.result);
    const std::string& out = ctx.Out.Text();
    EXPECT_EQ(Count(out, kPrompt), c.questions);
    // Taken from the case, as QuerySetup has already overwritten the bits in the context. The text
    // is unsigned decimal, so 0xfe000000 must appear as 4261412864.
    std::string value = std::to_string(c.start);
    EXPECT_NE(out.find("\n  Current environment variable QVXNOTICE = " + value +
                       "\n"),
              std::string::npos);
    std::string result = std::to_string(c.result);
    EXPECT_NE(
        out.find("\n  Set the environment variable QVXNOTICE to the "
                 "specified value.\n\n          <csh> setenv QVXNOTICE " +
                 result + "\n          <dos> set QVXNOTICE=" + result + "\n\n"),
        std::string::npos);
  }
}

TEST(QuerySetupTest, QuestionsShowStateThresholdsAndKeyString) {
  RunContext ctx{RunContext::InMemory{}};
  // Sets every bit except the function LOC one, so that question alone must show Off before its
  // yes and On after it.
  ctx.NoticeBits = ~(1u << NoticeFunctionLoc);
  ctx.MaxFunctionLoc = 150;
  // The fraction is cut off rather than rounded: the question below must show 12%, not 13%.
  ctx.MinCommentPercent = 12.9f;
  ctx.KeyString = "@(#)Ver";
  // These 25 letters form one word, so the first question reads it and the others repeat its yes.
  Input input(std::string(25, 'y'));
  QuerySetup(&ctx, input.file);
  const std::string& out = ctx.Out.Text();
  // Pads with blanks on the right, but would also cut a text longer than width. Two leading blanks
  // plus 63 columns, or 65 columns with the blanks included, put the state in the same place.
  auto pad = [](std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  };
  // The threshold questions: prefix, current value, suffix, padded to 63
  // after two blanks; then the state before the answer.
  EXPECT_NE(
      out.find("\n  " + pad("Check that LOC in a function <= 150 lines.", 63) +
               "Off  \n" + kPrompt + pad("  Notice Activation State", 65) +
               "On   \n"),
      std::string::npos);
  EXPECT_NE(out.find("\n  " +
                     pad("Check that file comments are >= 12% of nonblank "
                         "lines.",
                         63) +
                     "On   \n"),
            std::string::npos);
  // This question spans several lines, and its state must come at the end of the first one, before
  // the current key string and the prompt.
  EXPECT_NE(
      out.find("\n" +
               pad("  Check that each file has the key string specified by "
                   "the",
                   65) +
               "On   \n  environment variable QVXKEYSTR.\n  Current String: "
               "@(#)Ver\n" +
               kPrompt),
      std::string::npos);
}

}  // namespace
}  // namespace qvx
