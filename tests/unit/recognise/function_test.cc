#include "recognise/function.h"

#include <gtest/gtest.h>

#include "scan/scan_test_util.h"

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
      // The '*' after the '(' may follow blanks, a comment or a lone '/'.
      {"a pointer declarator after a blank", "void ( *fp)(int);", 5, "", 6, 0},
      {"a pointer declarator after a comment", "int (/**/*fp)(int);", 4, "", 5,
       0},
      {"a '*' after a lone '/'", "x (/ *y)(z);", 2, "", 3, 0},
      {"no '*' after the blanks", "int f ( x)", 6, "f", 6, 1},
      {"a position past the text's end", "ab", 10, "a", 1, 1},
      {"no letter first", "x = 1 + (2)", 8, "+", 8, 0},
      // Names longer than a sixteen-byte block, up to each kind of stop.
      {"a long name after a blank",
       "static unsigned long a_rather_long_function_name(void)\n", 48,
       "a_rather_long_function_name", 48, 1},
      {"a long name after a tab",
       "static int\ta_rather_long_function_name(void)\n", 38,
       "a_rather_long_function_name", 38, 1},
      {"a long name after a '*'", "char *a_rather_long_function_name(void)\n",
       33, "a_rather_long_function_name", 33, 1},
      {"a long name after '('", "value = value + (a_rather_long_name (y));\n",
       36, "a_rather_long_name", 36, 1},
      {"a long name from the text's start",
       "a_rather_long_function_name(void)\n", 27, "a_rather_long_function_name",
       27, 1},
      {"a block comment inside a long name",
       "int long_name_one/* c */long_name_two(x)\n", 37,
       "long_name_onelong_name_two", 37, 1},
      // The comment search in a piece starts only where a '/' stands.
      {"a line comment past sixteen bytes",
       "static int function_name(x) // g(b)", 33, "x", 28, 1},
      {"a '/' that opens no comment", "int ratio = a / b(c)", 17, "b", 17, 1},
      {"a '/' right before the parenthesis", "x = a /(b)", 7, "/", 7, 0},
      {"a name at the text's start", "f(a)", 1, "f", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunContext ctx{RunContext::InMemory{}};
    ctx.FunctionName = "old";
    ctx.KrDeclarationSeen = 1;
    EXPECT_EQ(GetFunction(c.text, c.p, &ctx), c.start);
    EXPECT_EQ(ctx.FunctionName, c.function);
    EXPECT_EQ(ctx.FunctionPending, c.pending);
    // The same text as a piece of the line reader.
    std::string_view piece = Padded(c.text);
    LineRecord rec{piece.data(), static_cast<long>(piece.size()),
                   static_cast<long>(piece.size()), 1};
    RunContext in_piece{RunContext::InMemory{}};
    in_piece.FunctionName = "old";
    EXPECT_EQ(GetFunctionInPiece(rec, c.p, &in_piece), c.start);
    EXPECT_EQ(in_piece.FunctionName, c.function);
    EXPECT_EQ(in_piece.FunctionPending, c.pending);
  }
}

// Which name a function's block shows, as the scan takes it at each '('
// at file level and drops it at the ')' of a declaration.
TEST(GetFunctionTest, ScanTakesTheDefinitionsName) {
  const struct {
    const char* name;
    const char* source;
    const char* shown;
  } cases[] = {
      {"a declaration before", "int f(void);\nint g(void)\n{\n}\n", "g"},
      {"a blank before the declaration's ';'",
       "int f(void) ;\nint g(void)\n{\n}\n", "g"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunContext ctx{RunContext::InMemory{}};
    ctx.FunctionMode = 1;
    ScanSource(c.source, &ctx);
    EXPECT_EQ(ctx.FunctionCount, 1);
    EXPECT_NE(ctx.Out.Text().find(std::string("Function: ") + c.shown),
              std::string::npos)
        << ctx.Out.Text();
  }
}

}  // namespace
}  // namespace qvx
