#include <gtest/gtest.h>

#include "scan/scan_test_util.h"

namespace qvx {
namespace {

using V = std::vector<std::pair<std::string, long>>;

// Which brace lines count as lone: the brace that is its line's first
// visible character is judged from the characters around it.
TEST(BraceTest, LoneBraceLines) {
  const ScanCase cases[] = {
      {"indented by tabs and blanks", "\t {\n \t}\n", V{{"BraceOnlyLines", 2}}},
      {"blanks after the brace", "{ \t\n}  \n", V{{"BraceOnlyLines", 2}}},
      {"an invisible character before the brace", "\f{\n\x80}\n",
       V{{"BraceOnlyLines", 0}, {"CodeLines", 2}}},
      {"code after the brace", "{ x;\n} y;\n", V{{"BraceOnlyLines", 0}}},
      {"a CR ends what is looked at", "{\r x\n}\r;\n",
       V{{"BraceOnlyLines", 2}}},
      {"both braces on one line", "{ }\n", V{{"BraceOnlyLines", 0}}},
      {"a block comment before the brace", "/* c */ {\n}\n",
       V{{"BraceOnlyLines", 1}}},
      {"a parenthesis first", "( {\n} )\n", V{{"BraceOnlyLines", 0}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

}  // namespace
}  // namespace qvx
