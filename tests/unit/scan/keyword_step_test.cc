/*
 * Feeds short source texts to the line scanner and compares the counters it leaves with the
 * numbers written beside each text. Nearly all tests are tables of ScanCase rows passed to
 * CheckScanCase, where a row names just the counters it is about. The two macro-name tests build
 * their own RunContext, because one reads the text written to ctx.Out and the other hands
 * ParseLine a piece that has no line end. Several texts need more than one line, since a brace or
 * a struct body can depend on the line next to it.
 */
#include <gtest/gtest.h>

#include "scan/scan_test_util.h"

namespace qvx {
namespace {

using V = std::vector<std::pair<std::string, long>>;

// The rows pin down which characters may stand right before and after a word for it to count, and
// these differ from word to word: '=' directly before is accepted for calloc but not for malloc,
// and '{' directly after is refused for else and do.
TEST(KeywordStepTest, CountsKeywordsAndCalls) {
  // The flag after the counters marks the text as a C file, where C++ words such as new raise
  // NoticeCount instead of a counter of their own. Opening and closing braces are counted apart:
  // the '{' of extern "C" is left out but its '}' is not, which gives 0 and 1. In "#   define X 1"
  // the three blanks after the hash are passed over, so of five blanks SpaceCount holds the two
  // around X.
  const ScanCase cases[] = {
      {"malloc after = without blank", "x=malloc(10);\n", V{{"AllocCount", 0}}},
      {"malloc after blank", "x = malloc(10);\n", V{{"AllocCount", 1}}},
      {"calloc after =", "p=calloc(1,2);\n", V{{"AllocCount", 1}}},
      {"realloc is not an alloc", "realloc(p, 0);\n",
       V{{"AllocCount", 0}, {"NoticeCount", 1}}},
      {"alloc with blank", "alloc (n);\n", V{{"AllocCount", 1}}},
      {"free and exits", "free(p); exit(1); _exit (2); abort();\n",
       V{{"FreeCount", 1},
         {"ExitCount", 1},
         {"UnderscoreExitCount", 1},
         {"AbortCount", 1}}},
      {"returnValue", "returnValue = 1;\n", V{{"ReturnCount", 0}}},
      {"return forms", "return(x);\nreturn x;\nreturn;\n",
       V{{"ReturnCount", 3}}},
      {"break forms", "break;\nbreak ;\nbreakfast();\n", V{{"BreakCount", 2}}},
      {"else without blank", "} else{\n", V{{"ElseCount", 0}}},
      {"else with blank", "} else {\n", V{{"ElseCount", 1}}},
      {"do without blank", "do{\n", V{{"DoCount", 0}}},
      {"while after brace and blank", "} while (x);\n", V{{"WhileCount", 1}}},
      {"while after brace", "}while (x);\n", V{{"WhileCount", 0}}},
      {"switch forms", "switch(x)\nswitch (x)\n", V{{"SwitchCount", 2}}},
      {"for statement", "for(;;)\n", V{{"ForCount", 1}, {"SemicolonCount", 2}}},
      {"anonymous union", "union { int a; } u;\n", V{{"UnionCount", 1}}},
      {"named union", "union tag { int a; };\n", V{{"UnionCount", 0}}},
      {"struct declaration", "struct tag;\n", V{{"StructCount", 0}}},
      {"struct body on the next line", "struct tag\n{\n",
       V{{"StructCount", 1}}},
      {"struct body on the line", "struct s { int a; };\n",
       V{{"StructCount", 1}}},
      {"enum body", "enum e { A, B };\nenum e x;\n", V{{"EnumCount", 1}}},
      {"const forms", "const int a;\nconst(x);\nconstant;\n",
       V{{"ConstCount", 2}}},
      {"case and default", "case 1:\ndefault:\ndefault :\n",
       V{{"CaseCount", 1}, {"DefaultCount", 2}}},
      {"goto", "goto out;\n", V{{"GotoCount", 1}, {"NoticeCount", 1}}},
      {"typedef", "typedef int t;\n", V{{"TypedefCount", 1}}},
      {"include", "#include <stdio.h>\n",
       V{{"PreprocessorCount", 1}, {"IncludeCount", 1}}},
      {"include without blank", "#include<stdio.h>\n",
       V{{"PreprocessorCount", 1}, {"IncludeCount", 0}}},
      {"function-like macro after blanks", "#  define X(a) a\n",
       V{{"PreprocessorCount", 1}, {"DefineCount", 1}, {"MacroCount", 1}}},
      {"object-like macro", "#define X (a)\n#define LIMIT 10\n",
       V{{"DefineCount", 2}, {"MacroCount", 0}}},
      {"token pasting is no directive", "#define P(a,b) a##b\n",
       V{{"PreprocessorCount", 1}, {"MacroCount", 1}}},
      {"a hash after a blank counts again", "#define S(a) #a\n",
       V{{"PreprocessorCount", 2}, {"MacroCount", 1}}},
      {"blank after hash lets if count", "# if (A)\n", V{{"IfCount", 1}}},
      {"if directive", "#if (A)\n", V{{"IfCount", 0}}},
      {"passed blanks are not spaces", "#   define X 1\n",
       V{{"SpaceCount", 2}}},
      {"new in a C file", "int new;\n", V{{"NewCount", 0}, {"NoticeCount", 1}},
       true},
      {"new in a C++ file", "int new;\n", V{{"NewCount", 1}}},
      {"delete in a C++ file", "delete p;\n", V{{"DeleteCount", 1}}},
      {"bool in a C file", "bool ok;\n", V{{"NoticeCount", 1}}, true},
      {"using prefix in a C file", "int using_x;\n", V{{"NoticeCount", 1}},
       true},
      {"boolean in a C file", "boolean b;\n", V{{"NoticeCount", 0}}, true},
      {"template in a C++ file", "template <class T>\n",
       V{{"TemplateCount", 1}, {"ClassCount", 0}}},
      {"template in a C file", "template <class T>\n",
       V{{"TemplateCount", 0}, {"NoticeCount", 1}}, true},
      {"friend in a C++ file", "friend class Peer;\n",
       V{{"FriendCount", 1}, {"NoticeCount", 1}}},
      {"extern C brace is not counted", "extern \"C\" {\nint f;\n}\n",
       V{{"OpenBraceCount", 0}, {"CloseBraceCount", 1}}},
      {"cplusplus guard brace", "#ifdef __cplusplus\n{\n",
       V{{"OpenBraceCount", 0}}},
      {"punctuation", "a[b[1]] = (c);\n",
       V{{"OpenBracketCount", 2},
         {"CloseBracketCount", 2},
         {"OpenParenCount", 1},
         {"CloseParenCount", 1}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// A keyword is the whole run of lowercase letters and underscores that
// begins at the word's start, except "using", which is met as a prefix.
TEST(KeywordStepTest, KeywordsAreWholeRuns) {
  // What follows the run decides as much as the run itself. In "if2 (x)" the run is "if", but the
  // next character is '2' and nothing is counted; const_cast counts before '(' and not before '<'.
  // The padded rows move the word away from the start of a block: six characters and 37 blanks put
  // "return" at offset 43, in the third block of sixteen if blocks are counted from the line
  // start.
  const ScanCase cases[] = {
      {"const_cast before '<' is neither", "x = const_cast<int>(y);\n",
       V{{"ConstCount", 0}, {"NoticeCount", 0}}, true},
      {"const_cast before '('", "const_cast(x);\n",
       V{{"ConstCount", 0}, {"NoticeCount", 1}}, true},
      {"a digit ends the run but not the word", "if2 (x)\nfor9(;;)\n",
       V{{"IfCount", 0}, {"ForCount", 0}}},
      {"two letters", "do {\n", V{{"DoCount", 1}}},
      {"typeid and typedef share their start", "typeid (x);\ntypedef int t;\n",
       V{{"NoticeCount", 1}, {"TypedefCount", 1}}, true},
      {"using as the start of a long run",
       "int using_a_name_longer_than_any_keyword;\n", V{{"NoticeCount", 1}},
       true},
      {"a long run that starts with struct",
       "struct_with_a_name_longer_than_any {\n",
       V{{"StructCount", 0}, {"OpenBraceCount", 1}}},
      {"usage is no using", "int usage;\n", V{{"NoticeCount", 0}}, true},
      {"sixteen letters, far from the line end",
       "y = reinterpret_cast(p) + a_long_tail;\n", V{{"NoticeCount", 1}}, true},
      {"eight letters near the line end", "\ttemplate<T>\n",
       V{{"NoticeCount", 1}}, true},
      {"at the line end and far from it", "if (a) { b = c; } else\n",
       V{{"IfCount", 1}, {"ElseCount", 1}}},
      // Blanks and tabs that pad columns, across sixteen-byte blocks.
      {"after a long run of blanks",
       "int a;" + std::string(37, ' ') + "return b;\n", V{{"ReturnCount", 1}}},
      {"after a run of tabs and blanks",
       "x;\t\t \t\t  \t\t\t\t  \t\t\t  \t\t\t\t\t\t\treturn;\n",
       V{{"ReturnCount", 1}}},
      {"a run of blanks up to the line end",
       "int a;" + std::string(40, ' ') + "\n",
       V{{"ReturnCount", 0}, {"SemicolonCount", 1}}},
      {"a padded object-like macro",
       "#define A_LONG_REGISTER_NAME__SHIFT" + std::string(30, ' ') + "0x11\n",
       V{{"DefineCount", 1}, {"MacroCount", 0}}},
      {"a macro name up to '('", "#define F_OF_A_LONG_NAME(x)\t(x)\n",
       V{{"DefineCount", 1}, {"MacroCount", 1}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// Each C++ keyword is met in a C file before the characters of its own
// end set only.
TEST(KeywordStepTest, CppKeywordsEndAsTheirOwnSets) {
  // The words come in pairs of rows, one end that counts and one that does not. A CR ends private,
  // protected and public while ';' does not, and for virtual and wchar_t it is the other way
  // round, so one end set shared by all of them would fail here.
  const ScanCase cases[] = {
      {"operator before ';'", "int operator;\n", V{{"NoticeCount", 1}}, true},
      {"operator before '['", "x operator[1];\n", V{{"NoticeCount", 0}}, true},
      {"overload before ')'", "f(overload)\n", V{{"NoticeCount", 1}}, true},
      {"overload before '['", "overload[1];\n", V{{"NoticeCount", 0}}, true},
      {"private before a CR", "private\r\n", V{{"NoticeCount", 1}}, true},
      {"private before ';'", "private;\n", V{{"NoticeCount", 0}}, true},
      {"protected before a CR", "protected\r\n", V{{"NoticeCount", 1}}, true},
      {"protected before ';'", "protected;\n", V{{"NoticeCount", 0}}, true},
      {"public before a CR", "public\r\n", V{{"NoticeCount", 1}}, true},
      {"public before ';'", "public;\n", V{{"NoticeCount", 0}}, true},
      {"virtual before ';'", "virtual;\n", V{{"NoticeCount", 1}}, true},
      {"virtual before a CR", "virtual\r\n", V{{"NoticeCount", 0}}, true},
      {"wchar_t before ';'", "wchar_t;\n", V{{"NoticeCount", 1}}, true},
      {"wchar_t before a CR", "wchar_t\r\n", V{{"NoticeCount", 0}}, true},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// Whether a line is a lone brace or parenthesis is known from the line
// start, whichever of its characters asks.
TEST(KeywordStepTest, LoneBracesAndParentheses) {
  // The count goes by character and not by line: "(\r(" is a single line, yet both parentheses
  // find it lone and ParenOnlyLines becomes 2. In "( (" the second parenthesis is visible text
  // before the line end, so neither counts.
  const ScanCase cases[] = {
      {"lone parentheses", "  (\n)  \n", V{{"ParenOnlyLines", 2}}},
      {"a CR ends the lone part for every later one", "(\r(\n",
       V{{"ParenOnlyLines", 2}, {"OpenParenCount", 2}}},
      {"two characters", "( (\n{ }\n",
       V{{"ParenOnlyLines", 0}, {"BraceOnlyLines", 0}}},
      {"lone braces", "{\n\t}\n", V{{"BraceOnlyLines", 2}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// After a line naming __cplusplus a '{' at depth 0 opens a linkage block,
// also when an earlier brace of the same line was deeper.
TEST(KeywordStepTest, LinkageBlockDependsOnTheDepthOfEachBrace) {
  // In the first row the depth goes 1 on the first line, then 2, 1 and 0 along the third, and only
  // its last '{' meets depth 0. That one is a linkage brace, so OpenBraceCount stays at 2 and the
  // depth at 0. A depth taken once at the line start would be 1 and would miss it.
  const ScanCase cases[] = {
      {"deeper brace first", "{\n#if __cplusplus\n{ } } {\n",
       V{{"OpenBraceCount", 2}, {"CloseBraceCount", 2}, {"BraceDepth", 0}}},
      {"extern C inside", "{\nextern \"C\" {\n",
       V{{"OpenBraceCount", 1}, {"BraceDepth", 0}}},
      {"a quote without extern C", "{\nx = \"C\"; {\n",
       V{{"OpenBraceCount", 2}, {"BraceDepth", 2}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// The line before is searched for __cplusplus sixteen places at a time,
// the last block ending with the line: the word found in each block, across
// blocks, at the line's end, after a third '_', and not a shorter word.
TEST(KeywordStepTest, LinkageBlockFindsCplusplusAnywhereInTheLineBefore) {
  // A linkage brace is neither counted nor does it raise the depth.
  const V linkage{{"OpenBraceCount", 0}, {"BraceDepth", 0}};
  // An ordinary brace does both, so a missed or a false match of the word shows in two counters.
  const V no_linkage{{"OpenBraceCount", 1}, {"BraceDepth", 1}};
  // The lengths place the word on block edges. "#if   __cplusplus" has 17 characters, one more
  // than a block. In the second row the word starts at offset 15, so only its first '_' lies in
  // the first sixteen bytes. With three underscores the match starts at the second one, so a
  // search that gives up after a failed try at the first would miss it.
  const ScanCase cases[] = {
      {"a line of 17", "#if   __cplusplus\n{\n", linkage},
      {"across two blocks", "int abcdefghij __cplusplus = 1;\n{\n", linkage},
      {"at the line's end", "#if defined(a_long_x) || __cplusplus\n{\n",
       linkage},
      {"in the block that ends the line",
       "#if defined(abcdefghijklmnop) || __cplusplus\n{\n", linkage},
      {"after a third '_'", "#if defined(___cplusplus)\n{\n", linkage},
      {"pairs of '_' only", "int __a, __b = __cplusplu;\n{\n", no_linkage},
      {"cut by the line's end", "int abcdefghijklmnop = __cplusplu\n{\n",
       no_linkage},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// The two kinds of operator follow different rules: a comparison counts only inside the
// parentheses of a condition, a logical operator anywhere below file level.
TEST(KeywordStepTest, ComparisonsAndLogicalOperators) {
  // The leading "{" line puts the text below file level; without it "a && b" leaves
  // FuncLogicalCount at 0. In "if (a) x = b < c" the condition has closed before '<' is met, so no
  // comparison is counted, and the '<' and '>' inside "<<" and "->" are not comparisons either.
  // The last flag of a row turns notices on, which an assignment in an if condition needs to be
  // noted; one in a while condition is noted without it.
  const ScanCase cases[] = {
      {"two comparisons and one logical", "{\nif (a == b && c < d)\n",
       V{{"FuncComparisonCount", 2},
         {"FuncLogicalCount", 1},
         {"FuncIfCount", 1}}},
      {"logical outside a condition", "{\na = b || c;\n",
       V{{"FuncComparisonCount", 0}, {"FuncLogicalCount", 1}}},
      {"shift and arrow", "{\nif (a << 2 && p->x)\n",
       V{{"FuncComparisonCount", 0}, {"FuncLogicalCount", 1}}},
      {"assignment in if condition", "{\nif ((x = f()) != 0)\n",
       V{{"FuncComparisonCount", 1}, {"NoticeCount", 1}}, false, true},
      {"assignment in if without notices", "{\nif (x = 1)\n",
       V{{"NoticeCount", 0}}},
      {"assignment in while without notices", "{\nwhile (x = 1)\n",
       V{{"NoticeCount", 1}}},
      {"shift assignment in a condition", "{\nif (a >>= 1)\n",
       V{{"FuncComparisonCount", 1}}},
      {"and at file level", "a && b;\n", V{{"FuncLogicalCount", 0}}},
      {"comparison after the condition", "{\nif (a) x = b < c;\n",
       V{{"FuncComparisonCount", 0}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// The name of a #define ends at a blank, a tab, '(', the line end or the
// text's end, sixteen or thirty-two bytes a block, and is kept to 79
// characters; under -m and -n the end of a function-like macro shows the
// last name met by then.
TEST(KeywordStepTest, MacroNames) {
  // Cut to 31, 32 and 33 letters it tries both sides of a 32-byte block; used whole it is 11
  // letters over the 79 that are kept.
  const std::string long_name(90, 'N');
  const struct {
    const char* name;
    std::string source;
    long macros;
    // The blank after a name is part of the check, since "ABCDEFGHIJKLMNO" alone would also be
    // found in the output for the sixteen-letter name. The name of 90 letters is followed directly
    // by "End", which shows that it was cut at 79 and not a letter later. In the last row G is met
    // while F's macro is still open, so G is shown although MacroCount is 1.
    std::string shown;  // the -m -n output holds it
  } cases[] = {
      {"fifteen letters", "#define ABCDEFGHIJKLMNO(x) x\n", 1,
       "Macro ..: ABCDEFGHIJKLMNO "},
      {"sixteen letters", "#define ABCDEFGHIJKLMNOP(x) x\n", 1,
       "Macro ..: ABCDEFGHIJKLMNOP "},
      {"seventeen letters", "#define ABCDEFGHIJKLMNOPQ(x) x\n", 1,
       "Macro ..: ABCDEFGHIJKLMNOPQ "},
      {"thirty-one letters", "#define " + long_name.substr(0, 31) + "(x) x\n",
       1, "Macro ..: " + long_name.substr(0, 31) + " "},
      {"thirty-two letters", "#define " + long_name.substr(0, 32) + "(x) x\n",
       1, "Macro ..: " + long_name.substr(0, 32) + " "},
      {"thirty-three letters",
       "#define " + long_name.substr(0, 33) + "\t(x) x\n", 0, ""},
      {"bytes below '(' that end no name",
       "#define A$B!C%\x01\x0c"
       "D(x) x\n",
       1,
       "Macro ..: A$B!C%\x01\x0c"
       "D "},
      {"a tab after the word", "#define\tTAB(x) x\n", 1, "Macro ..: TAB "},
      {"a blank before '('", "#define OBJ (x)\n", 0, ""},
      {"a name of 90 letters", "#define " + long_name + "(x) x\n", 1,
       "Macro ..: " + long_name.substr(0, 79) + "End"},
      {"an object-like macro before", "#define OBJ 1\n#define F(x) x\n", 1,
       "Macro ..: F                                             End"},
      {"a #define on a line of the macro", "#define F(x) \\\n#define G 1\n", 1,
       "Macro ..: G                                             End"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new context for each row keeps the counters and the output of earlier rows out of the
    // checks.
    RunContext ctx{RunContext::InMemory{}};
    // Both modes have to be on before the scan, because the macro text is written while the lines
    // are parsed.
    ctx.MacroMode = 1;
    ctx.NoticeMode = 1;
    ScanSource(c.source, &ctx);
    EXPECT_EQ(ctx.MacroCount, c.macros);
    // Only a part of the output is looked for, so other text around the macro line does not
    // matter; the whole output is printed on a failure.
    EXPECT_NE(ctx.Out.Text().find(c.shown), std::string::npos)
        << ctx.Out.Text();
  }
}

// A #define whose name runs up to the end of a piece that has no line end.
TEST(KeywordStepTest, MacroNameUpToTheTextsEnd) {
  RunContext ctx{RunContext::InMemory{}};
  // The name's last letter is also the last byte of the piece, so the search for its end has to
  // stop at the piece's length.
  ParseLine(Padded("#define AT_THE_END_OF_THE_TEXT"), 1, &ctx);
  EXPECT_EQ(ctx.DefineCount, 1);
  // No '(' follows the name, so the #define is counted as an object-like one.
  EXPECT_EQ(ctx.MacroCount, 0);
}

}  // namespace
}  // namespace qvx
