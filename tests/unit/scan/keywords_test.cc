#include <gtest/gtest.h>

#include <string>

#include "scan/scan_test_util.h"

namespace qvx {
namespace {

using V = std::vector<std::pair<std::string, long>>;

// The struct and enum body test reads on to the first stop of the line,
// sixteen bytes at a time: the stops in the first block, in a later one and
// at a block's edge.
TEST(KeywordsTest, BodyTestFindsTheFirstStop) {
  const ScanCase cases[] = {
      {"body in a later block", "struct a_tag_of_more_than_sixteen {\n",
       V{{"StructCount", 1}}},
      {"'=' before '{' in a later block",
       "struct a_tag_of_more_than_sixteen *p = q {\n",
       V{{"StructCount", 0}, {"OpenBraceCount", 1}}},
      {"',' in a later block", "enum an_enumeration_name_x a, b {\n",
       V{{"EnumCount", 0}}},
      {"line end in a later block", "struct a_tag_of_more_than_sixteen\n{\n",
       V{{"StructCount", 1}}},
      {"a CR ends the line", "struct tag \r = x {\n", V{{"StructCount", 1}}},
      // The sixteen bytes from the blank after "struct" end before the '{'.
      {"stop just after the first block", "struct fifteen_chars_x{\n",
       V{{"StructCount", 1}}},
      {"stop at the first block's last byte", "struct fourteen_chars{\n",
       V{{"StructCount", 1}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// A NUL ends the text of its piece: what the buffer holds after it is no
// stop, and the body may still open on the next line.
TEST(KeywordsTest, BodyTestStopsAtThePieceEnd) {
  RunContext ctx{RunContext::InMemory{}};
  std::string held = "struct tag";
  held.push_back('\0');
  held += " = x; { ;\n";
  held.append(64, '\0');
  ++ctx.PhysicalLines;
  ParseLine(std::string_view(held.data(), 10), ctx.PhysicalLines, &ctx);
  ctx.PrevCodeLine.Own();
  ScanSource("{\n", &ctx);
  EXPECT_EQ(ctx.StructCount, 1);
}

}  // namespace
}  // namespace qvx
