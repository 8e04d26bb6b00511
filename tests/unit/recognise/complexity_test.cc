/*
 * Wraps small function bodies in source text, scans them and compares the figures logged for the
 * one function found. A second test scans three functions together and checks the largest and
 * smallest line counts.
 */
#include <gtest/gtest.h>

#include "scan/scan_test_util.h"

namespace qvx {
namespace {

TEST(ComplexityTest, MeasuresEachFunction) {
  struct Case {
    const char* name;
    const char* body;  // between the function's braces
    // Cyclomatic starts at 1 and functional is the sum of the other two: in the second case 1 plus
    // two ifs is 3, the operators <, &&, > and == make 4, and the total is 7.
    long cyclomatic, comparative, functional;
    // Puts f inside class K, where the && of the last case adds nothing and the || alone gives the
    // 1.
    bool in_class = false;
  } cases[] = {
      {"empty function", "", 1, 0, 1},
      {"if, else if and a logical",
       "if (a < b && c > d) x();\nelse if (x == y) z();\n", 3, 4, 7},
      {"comparison outside a condition", "x = a < b;\n", 1, 0, 1},
      {"logical or in a return", "return a || b;\n", 1, 1, 2},
      {"switch with three cases and a default",
       "switch (k) {\ncase 1: break;\ncase 2: break;\ncase 3: break;\n"
       "default: break;\n}\n",
       4, 0, 4},
      {"for loop alone", "for (i = 0; i < n; i++) { }\n", 1, 0, 1},
      {"while and goto", "while (p != 0) p = p->n;\ngoto out;\nout: ;\n", 3, 1,
       4},
      {"shift assignment in a condition", "if (a >>= 1) { }\n", 2, 1, 3},
      {"and inside a class body does not count", "if (a && b || c) { }\n", 2, 1,
       3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunContext ctx{RunContext::InMemory{}};
    ctx.FunctionMode = 1;
    ctx.KeepFunctionLog = 1;
    std::string source = std::string(c.in_class ? "class K {\n" : "") +
                         "int f(int a)\n{\n" + c.body + "}\n" +
                         (c.in_class ? "};\n" : "");
    ScanSource(source, &ctx);
    ASSERT_EQ(ctx.FunctionLog.size(), 1u);
    EXPECT_EQ(ctx.FunctionLog[0][1], c.cyclomatic);
    EXPECT_EQ(ctx.FunctionLog[0][2], c.comparative);
    EXPECT_EQ(ctx.FunctionLog[0][3], c.functional);
  }
}

TEST(ComplexityTest, RunExtremesTreatZeroAsUnset) {
  // Three functions of 3, 1 and 2 LoC: the pair starts at the first, the
  // maximum moves up, the minimum down, a value in between moves nothing.
  RunContext ctx{RunContext::InMemory{}};
  ctx.FunctionMode = 1;
  ScanSource("int a()\n{\nx;\n}\nint b() { }\nint c()\n{\n}\n", &ctx);
  EXPECT_EQ(ctx.RunMaxFunctionLoc, 3);
  // A starting 0 taken as a real minimum would stay below each function's count and show here.
  EXPECT_EQ(ctx.RunMinFunctionLoc, 1);
  EXPECT_EQ(ctx.FileMaxFunctionLoc, 3);
  EXPECT_EQ(ctx.FileMinFunctionLoc, 1);
}

}  // namespace
}  // namespace qvx
