#include "recognise/function.h"

#include <gtest/gtest.h>

namespace qvx {
namespace {

// The name before a '(' at position p, as GetFunction collects it.
TEST(GetFunctionTest, TakesTheNameBeforeTheParenthesis) {
  struct Case {
    const char* name;
    const char* text;
    long p;
    const char* function;
    long start;
    int pending;
  } cases[] = {
      {"plain", "int main(void)\n", 8, "main", 8, 1},
      {"a block comment before the parenthesis", "int f /* c */ (x)", 14, "f",
       14, 1},
      {"a line comment moves the start before it", "f(a) // g(b)", 9, "a", 5,
       1},
      {"a pointer declarator", "void (*fp)(int);", 5, "fp", 10, 1},
      {"a pointer declarator without a second parenthesis", "(*x\n", 0, "", 1,
       0},
      {"a position past the text's end", "ab", 10, "a", 1, 1},
      {"no letter first", "x = 1 + (2)", 8, "+", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunContext ctx{RunContext::InMemory{}};
    ctx.FunctionName = "old";
    ctx.KrDeclarationSeen = 1;
    EXPECT_EQ(GetFunction(c.text, c.p, &ctx), c.start);
    EXPECT_EQ(ctx.FunctionName, c.function);
    EXPECT_EQ(ctx.FunctionPending, c.pending);
  }
}

}  // namespace
}  // namespace qvx
