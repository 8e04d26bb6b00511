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
      {"a brace after code, in a body", "{\nif (x) {\n} else {\n}\n}\n",
       V{{"BraceOnlyLines", 3}}},
      {"a brace after a block comment, in a body",
       "{\n/* c */ {\n/* c */ }\n}\n", V{{"BraceOnlyLines", 2}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// At a file-level '{' the line before is searched for __cplusplus and for
// a '"' in one pass: extern "C" in each place of a long line or a short
// one, a quote without it, and both words, where the brace that the
// __cplusplus decides leaves extern "C" to the brace after it.
TEST(BraceTest, LinkageBlockAfterExternC) {
  const V linkage{{"OpenBraceCount", 0}, {"BraceDepth", 0}};
  const V no_linkage{{"OpenBraceCount", 1}, {"BraceDepth", 1}};
  const ScanCase cases[] = {
      {"a short line", "extern \"C\"\n{\n", linkage},
      {"in the first block", "extern \"C\" int a_rather_long_name;\n{\n",
       linkage},
      {"in the block that ends the line",
       "int a_rather_long_name_xx; extern \"C\"\n{\n", linkage},
      {"a quote only", "char *s = \"a rather long string\";\n{\n", no_linkage},
      {"both words, then a brace below file level",
       "#if __cplusplus /* extern \"C\" */\n{ } {\n",
       V{{"OpenBraceCount", 0}, {"CloseBraceCount", 1}, {"BraceDepth", 0}}},
      {"__cplusplus only, then a brace below file level",
       "#if __cplusplus /* extern C */\n{ } {\n",
       V{{"OpenBraceCount", 1}, {"CloseBraceCount", 1}, {"BraceDepth", 0}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// Below file level a '{' opens a linkage block when its line or the line
// before names extern "C": the line before is searched for a '"' sixteen
// bytes at a time where it is that long, the last block ending with it.
TEST(BraceTest, LinkageBlockBelowFileLevel) {
  const V linkage{{"OpenBraceCount", 1}, {"BraceDepth", 0}};
  const V no_linkage{{"OpenBraceCount", 2}, {"BraceDepth", 2}};
  const ScanCase cases[] = {
      {"a short line before", "{\nextern \"C\"\n{\n", linkage},
      {"a line before of sixteen bytes", "{\nextern \"C\" int ;\n{\n", linkage},
      {"in the block that ends the line before",
       "{\nint a_rather_long_name_xx; extern \"C\"\n{\n", linkage},
      {"in a middle block of the line before",
       "{\nint a_name; extern \"C\" int a_rather_long_name_xx;\n{\n", linkage},
      {"on the brace's own line", "{\nint a;\nextern \"C\" {\n", linkage},
      {"a quote only", "{\nchar *s = \"a rather long string\";\n{\n",
       no_linkage},
      {"no quote", "{\nint a_rather_long_name_xx = 1;\n{\n", no_linkage},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

}  // namespace
}  // namespace qvx
