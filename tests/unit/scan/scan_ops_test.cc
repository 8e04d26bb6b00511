/*
 * Runs tables of short strings through the helpers that look at a single line: its lone visible
 * character, a trailing backslash, a character outside comments. Related helpers are checked
 * against each other on the same rows, so they must change together. No state passes between rows.
 */
#include "scan/scan_ops.h"

#include <gtest/gtest.h>

#include <cstring>

#include "scan/line_scanner.h"

namespace qvx {
namespace {

TEST(ScanOpsTest, LoneCharMatchesSingleChar) {
  struct Case {
    const char* text;
    int lone;
  };
  // The CR in the third row ends the line, so the x after it is not seen and ')' still stands
  // alone.
  const Case cases[] = {
      {"  {  \n", '{'}, {"{", '{'}, {"\t)\r x", ')'},
      {"{ x\n", 0},     {"", 0},    {"  \n", '\n'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LoneChar(c.text), c.lone);
    for (char ch : {'{', '}', '(', ')'}) {
      EXPECT_EQ(SingleChar(c.text, ch), c.lone == ch ? 1 : 0) << ch;
    }
  }
}

TEST(ScanOpsTest, EndsInBackslashLooksPastTrailingWhiteSpace) {
  struct Case {
    const char* text;
    bool continues;
  };
  // Bytes 0x80 and 0x01 count as visible, so after a backslash they stop the continuation as a
  // letter would.
  const Case cases[] = {
      {"x \\", true},   {"x \\ \t\r", true}, {"\\", true},
      {"x \\y", false}, {"x\\ y  ", false},  {"", false},
      {" \t\r", false}, {"\\\x80", false},   {"a\\\x01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const long n = static_cast<long>(std::strlen(c.text));
    EXPECT_EQ(EndsInBackslash(c.text, n), c.continues);
    EXPECT_EQ(EndsInBackslash(c.text, n), LastVisible(c.text, n) == '\\');
  }
}

TEST(ScanOpsTest, FindCodeCharSkipsCommentsOnly) {
  struct Case {
    const char* text;
    int found;
  };
  const Case cases[] = {
      {"a / b {\n", 1},          // a lone slash is passed
      {"a // b {\n", 0},         // a line comment hides the rest
      {"/*/ {\n", 0},            // the opener's '*' does not close it
      {"/* x */ /* y */ {", 1},  // two comments
      {"x\r{\n", 0},             // a CR ends the line
      {"x /* {\n", 0},           // an open comment
  };
  for (const Case& c : cases) {
    // The result is presence, not position: '{' sits at index 6 in the first row and 1 is
    // expected.
    EXPECT_EQ(FindCodeChar(c.text, '{'), c.found) << c.text;
  }
}

}  // namespace
}  // namespace qvx
