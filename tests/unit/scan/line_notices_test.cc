/*
 * Feeds short snippets to the scanner and checks which notices it raises, by two signs: the number
 * counted and the text reported. Table rows go through one helper that scans the same snippet
 * twice, with notice mode on and then off, since some notices count only when it is on. The last
 * two tests build their context by hand, because they also clear the notice bits. No state passes
 * between scans, as every scan gets a new in-memory context.
 */
#include <gtest/gtest.h>

#include "scan/scan_test_util.h"

namespace qvx {
namespace {

struct NoticeCase {
  const char* name;
  std::string source;
  long count;            // NoticeCount with -n
  // Differs from `count` for notices that are counted only in notice mode: an assignment in an
  // 'if' gives 1 and 0, while a 'goto' gives 1 and 1.
  long count_without_n;  // NoticeCount without -n
  const char* printed;   // a text the -n report must hold, or ""
  bool c_file = false;
};

// Runs a snippet with and without notice mode.
void CheckNotice(const NoticeCase& c) {
  SCOPED_TRACE(c.name);
  for (int notice_mode : {1, 0}) {
    // Built inside the loop so that the count and text of the first pass cannot leak into the
    // second.
    RunContext ctx{RunContext::InMemory{}};
    ctx.NoticeMode = notice_mode;
    ctx.CFile = c.c_file ? 1 : 0;
    ScanSource(c.source, &ctx);
    EXPECT_EQ(ctx.NoticeCount, notice_mode ? c.count : c.count_without_n)
        << "notice mode " << notice_mode;
    if (notice_mode) {
      EXPECT_NE(ctx.Out.Text().find(c.printed), std::string::npos)
          << ctx.Out.Text();
    } else {
      // Holds even where `count_without_n` is 1: such a notice is counted but nothing is printed.
      EXPECT_EQ(ctx.Out.Text(), "");
    }
  }
}

TEST(LineNoticesTest, RaisesTheLineNotices) {
  // Parentheses matter here: with braces this would be a string of two characters. The line end is
  // not part of the length, so 80 characters plus LF raise nothing and one more reports 81.
  const std::string line80(80, 'x');
  // Snippets that open with "{\n" put the statement inside a body, which the brace check needs;
  // the line number expected is therefore 2. The macro row expects printed text with a count of 0.
  const NoticeCase cases[] = {
      {"if body without braces", "{\nif (a) b();\nc();\n", 1, 1,
       "Line 2, The keyword, 'if', appears"},
      {"if then brace on the next line", "{\nif (a)\n{\n", 0, 0, ""},
      {"if with brace", "{\nif (a) {\n", 0, 0, ""},
      {"do with a body on its line", "{\ndo x++; while (y);\n", 1, 1,
       "Line 2, The keyword, 'do'"},
      {"do then brace", "{\ndo\n{\n", 0, 0, ""},
      {"empty while loop", "{\nwhile (n--);\nx;\n", 0, 0, ""},
      // What follows the ')' of a condition is found past blanks and
      // comments.
      {"empty while loop after a comment", "{\nwhile (n--) /* w */ ;\nx;\n", 0,
       0, ""},
      {"if then brace after blanks", "{\nif (f(a))  \t {\nx;\n", 0, 0, ""},
      {"if body after an inner call", "{\nif (f(a)) b();\nc();\n", 1, 1,
       "Line 2, The keyword, 'if', appears"},
      {"for body without braces", "{\nfor (i = 0; i < n; i++)\nsum += i;\n", 1,
       1, "the intended scope of the 'for' statement."},
      {"unbraced if at file scope", "if (a) b();\nc();\n", 0, 0, ""},
      {"else armed by a call", "{\n{\n} else\n  f(x);\ny;\n", 1, 1,
       "Line 3, The keyword, 'else'"},
      {"assignment in if", "{\nif (x = 1) {\n", 1, 0,
       "'=' assignment identified within an 'if'"},
      {"assignment in while", "{\nwhile (x = 1) {\n", 1, 1, "within a 'while'"},
      {"post-increment", "i++;\n", 0, 0, ""},
      {"post-increment in brackets", "a[i++];\n", 1, 0,
       "Line 1, pre-increment"},
      {"pre-increment", "++i;\nx = ++i;\n", 2, 0, "Line 2, pre-increment"},
      {"increment as an argument", "f(i++, j);\ng(i++);\n", 0, 0, ""},
      {"pre-decrement", "--i;\n", 1, 0, "pre-decrement '--<identifier>'"},
      {"increment at the line end", "x = i++\n", 1, 0, "pre-increment"},
      {"pre-increment in a macro", "#define INC(x) ++x\n", 0, 0,
       "within a MACRO"},
      {"question mark", "x = a ? b : c;\n", 1, 1, "The '?' operator"},
      {"realloc", "p = realloc(p, 0);\n", 1, 1, "realloc has been identified"},
      {"goto", "goto out;\n", 1, 1, "'goto' keyword identified"},
      {"line of 80 characters", line80 + "\n", 0, 0, ""},
      {"line of 81 characters", line80 + "x\n", 1, 1,
       "Line character length = 81."},
      {"friend class", "friend class Peer;\n", 1, 1,
       "friend class 'Peer' identified."},
      {"C++ keyword in a C file", "bool ok;\n", 1, 1,
       "An ANSI C++ keyword 'bool'", true},
      {"using without end rule", "int using_x;\n", 1, 1, "keyword 'using'",
       true},
      {"longer word", "boolean b;\n", 0, 0, "", true},
      {"class in a C file", "class x;\n", 1, 1, "keyword 'class'", true},
  };
  for (const NoticeCase& c : cases) {
    CheckNotice(c);
  }
}

// The check armed after a condition looks, from the line's first code
// character on, for a '{' before the line end, past comments; outside a
// body it says nothing.
TEST(LineNoticesTest, ScopeCheckLooksForTheBrace) {
  const NoticeCase cases[] = {
      {"brace after a block comment", "{\nif (a)\nx /* c */ {\n", 0, 0, ""},
      {"brace after a lone '/'", "{\nif (a)\nx = y / z; {\n", 0, 0, ""},
      {"brace in a line comment", "{\nif (a)\nx(); // {\ny;\n", 1, 1,
       "Line 2, The keyword, 'if'"},
      {"brace after a CR", "{\nif (a)\nx(); \r {\n", 1, 1,
       "Line 2, The keyword, 'if'"},
      {"unbraced at file scope, then a body", "if (a)\nb();\nc();\n{\nd();\n",
       0, 0, ""},
  };
  for (const NoticeCase& c : cases) {
    CheckNotice(c);
  }
}

TEST(LineNoticesTest, ClearedBitsSelectNothing) {
  RunContext ctx{RunContext::InMemory{}};
  ctx.NoticeMode = 1;
  ctx.NoticeBits = 0;
  // Needed for 'bool' to be a candidate at all, so that the zero count below covers the C++
  // keyword notice too.
  ctx.CFile = 1;
  ScanSource("{\nif (x = 1) y();\nz = a ? b : ++c;\ngoto q;\nbool b;\n", &ctx);
  EXPECT_EQ(ctx.NoticeCount, 0);
  EXPECT_EQ(ctx.Out.Text(), "");
}

// The notice for a macro is printed though its bit is clear, and it leaves the count at 0, so only
// the text shows that it was raised.
TEST(LineNoticesTest, MacroVariantIgnoresTheBit) {
  RunContext ctx{RunContext::InMemory{}};
  ctx.NoticeMode = 1;
  ctx.NoticeBits = 0;
  ScanSource("#define DEC(x) --x\n", &ctx);
  EXPECT_EQ(ctx.NoticeCount, 0);
  EXPECT_NE(ctx.Out.Text().find("a pre-decrement '--<identifier>' identified"),
            std::string::npos);
}

}  // namespace
}  // namespace qvx
