/*
 * Checks that ReadNumber skips leading blanks, takes a sign, stops at the first character that is
 * no digit, gives 0 without digits and clamps to int's range.
 */
#include "run/options.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

TEST(ReadNumberTest, ReadsAsAtoiAndSaturates) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"12", 12},
      {"  -5", -5},
      {"12.5", 12},
      {"abc", 0},
      {"", 0},
      {"+7x", 7},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
      {"\t 80", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadNumber(c.text), c.value);
  }
}

}  // namespace
}  // namespace qvx
