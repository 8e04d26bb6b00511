#include "scan/line_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scan/line_reader.h"
#include "scan/scan_ops.h"
#include "scan/scan_test_util.h"
#include "scratch.h"

namespace qvx {
namespace {

using V = std::vector<std::pair<std::string, long>>;

TEST(ParseLineTest, ClassifiesLines) {
  const ScanCase cases[] = {
      {"empty line", "\n", V{{"BlankLines", 1}, {"CodeLines", 0}}},
      {"blanks and tabs", "  \t \n",
       V{{"BlankLines", 1}, {"SpaceCount", 3}, {"CharCount", 4}}},
      {"form feed only", "\f\n", V{{"BlankLines", 1}, {"CodeLines", 0}}},
      {"high bytes only", "\x80\xff\n", V{{"BlankLines", 1}}},
      {"lone block comment", "   /* c */\n",
       V{{"CommentLines", 1}, {"CodeLines", 0}, {"BlankLines", 0}}},
      {"block comment and trailing blank", "/* c */ \n",
       V{{"CommentLines", 1}, {"CodeLines", 1}}},
      {"two block comments", "/* a */ /* b */\n",
       V{{"CommentLines", 2}, {"CodeLines", 1}}},
      {"statement and line comment", "x = 1; // c\n",
       V{{"CommentLines", 1}, {"CodeLines", 1}}},
      {"block over five lines", "/* a\n\n\n\nb */\n",
       V{{"CommentLines", 5}, {"BlankLines", 0}, {"CodeLines", 0}}},
      {"slash star slash closes at once", "/*/ x;\n",
       V{{"CommentLines", 1}, {"CodeLines", 1}}},
      {"unclosed block comment", "int a; /* x\n y\n",
       V{{"CommentLines", 0}, {"CodeLines", 1}, {"BlankLines", 0}}},
      {"lone slash", "/\n",
       V{{"CommentLines", 0}, {"CodeLines", 0}, {"BlankLines", 0}}},
      {"comment opener in a string", "s = \"/* x\";\n",
       V{{"CommentLines", 0}, {"CodeLines", 1}}},
      {"escaped quote keeps the string open", "s = \"\\\"; /* c */\n",
       V{{"CommentLines", 0}, {"CodeLines", 1}}},
      {"quote after two backslashes closes", "s = \"\\\\\"; /* c */\n",
       V{{"CommentLines", 1}, {"CodeLines", 1}}},
      {"apostrophe in a directive", "#error don't\nint x; /* c */\nx';\n",
       V{{"CommentLines", 0},
         {"CodeLines", 3},
         {"PreprocessorCount", 1},
         {"SemicolonCount", 1}}},
      {"line comment continued", "// c \\\nnext\n",
       V{{"CommentLines", 1}, {"CodeLines", 0}, {"BlankLines", 0}}},
      {"empty line ends a continued line comment", "// c \\\n\nx;\n",
       V{{"CommentLines", 1}, {"BlankLines", 1}, {"CodeLines", 1}}},
      {"continued line comment with leading blanks", "// c \\\n   more\n",
       V{{"CommentLines", 1}, {"CodeLines", 0}, {"BlankLines", 0}}},
      {"continued block comment line with leading blanks", "/* a\n   b */\n",
       V{{"CommentLines", 2}, {"CodeLines", 0}, {"BlankLines", 0}}},
      {"string continued with leading blanks", "s = \"a\\\n   b\";\n",
       V{{"CodeLines", 2}, {"BlankLines", 0}}},
      {"lone brace is non-effective", "  {\n}\n",
       V{{"BraceOnlyLines", 2}, {"CodeLines", 2}}},
      {"lone parenthesis", "(\n )\n", V{{"ParenOnlyLines", 2}}},
      {"brace with code is effective", "{ x; }\n", V{{"BraceOnlyLines", 0}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// A line's first word is looked up only when its first three letters may
// begin a keyword: the keywords that lead a line, and the words that share
// their first two or three letters with one.
TEST(ParseLineTest, FirstWordOfTheLine) {
  const ScanCase cases[] = {
      {"keywords that lead their lines",
       "do {\n} while (x);\nif (a)\n  return 1;\nelse\n  goto out;\n"
       "for (;;)\n  break;\nswitch (c) {\ncase 1:\ndefault:\n}\n",
       V{{"DoCount", 1},
         {"WhileCount", 1},
         {"IfCount", 1},
         {"ReturnCount", 1},
         {"ElseCount", 1},
         {"GotoCount", 1},
         {"ForCount", 1},
         {"BreakCount", 1},
         {"SwitchCount", 1},
         {"CaseCount", 1},
         {"DefaultCount", 1}}},
      {"keywords after a tab",
       "\tstruct s {\n\t};\n\tenum e {\n\t};\n"
       "\ttypedef int t;\n\tconst int c;\n\tfree(p);\n\texit(1);\n",
       V{{"StructCount", 1},
         {"EnumCount", 1},
         {"TypedefCount", 1},
         {"ConstCount", 1},
         {"FreeCount", 1},
         {"ExitCount", 1}}},
      {"words that share a keyword's start",
       "dox(a);\niffy(b);\nretval = 1;\nres = 2;\nstatic int s;\n"
       "unsigned u;\nexterns(c);\nfreeze(d);\nelsewhere(e);\n",
       V{{"DoCount", 0},
         {"IfCount", 0},
         {"ReturnCount", 0},
         {"StructCount", 0},
         {"UnionCount", 0},
         {"ExitCount", 0},
         {"FreeCount", 0},
         {"ElseCount", 0},
         {"SemicolonCount", 9}}},
      {"a capital or a digit begins no keyword", "If (a);\nRETURN;\n9if;\n",
       V{{"IfCount", 0}, {"ReturnCount", 0}, {"SemicolonCount", 3}}},
  };
  for (const ScanCase& c : cases) {
    CheckScanCase(c);
  }
}

// A run through code finds its stops a block of bytes at a time and makes
// the steps among them in place: a keyword, an operator and a change of
// mode count wherever they fall against the blocks' edges.
TEST(ParseLineTest, RunsThroughCodeAcrossBlocks) {
  for (int pad = 0; pad < 70; ++pad) {
    const std::string blanks(pad, ' ');
    const std::string letters(pad, 'a');
    const std::string name = "pad " + std::to_string(pad);
    const ScanCase cases[] = {
        {"keyword after blanks", "x;" + blanks + "return 1;\n",
         V{{"ReturnCount", 1}, {"SemicolonCount", 2}}},
        {"keyword as the tail of a word", "x = y" + letters + "return 1;\n",
         V{{"ReturnCount", 0}, {"SemicolonCount", 1}}},
        {"condition begun and ended in the run",
         "{\nx = a < b;" + blanks + "if (c < d) y = e < f; z--;\n",
         V{{"FuncComparisonCount", 1}, {"IfCount", 1}, {"SemicolonCount", 3}}},
        {"logical operator split by the padding",
         "{\nx = a |" + blanks + "| b; y = c || d;\n",
         V{{"FuncLogicalCount", pad == 0 ? 2 : 1}}},
        {"comment after the padding", "x = (a)" + blanks + "/* ( */ + b;\n",
         V{{"OpenParenCount", 1}, {"CommentLines", 1}}},
    };
    for (const ScanCase& c : cases) {
      SCOPED_TRACE(name);
      CheckScanCase(c);
    }
  }
}

// The file loop counts a line's blanks, finds its lead and looks for the
// end of a comment or a literal a wider block at a time where it can: it
// counts as ParseLine does, for lines of every length around the blocks'
// edges, blanks and tabs on both sides of them.
TEST(ScanPiecesTest, CountsAsParseLine) {
  std::string source;
  for (int length = 0; length < 100; ++length) {
    for (const char* lead : {"", "\t", "  "}) {
      std::string line = lead;
      for (int k = 0; static_cast<int>(line.size()) < length; ++k) {
        line += k % 5 == 1 || k % 7 == 3 ? ' ' : k % 11 == 4 ? '\t' : 'x';
      }
      source += line + ";\n" + std::string(length, ' ') + "\n";
      // A comment and a string closed after `line`, and the code after.
      source += "x; /* " + line + "*/ y;\n";
      source += "s = \"" + line + "\"; t = '" + line + "';\n";
    }
  }
  RunContext parsed{RunContext::InMemory{}};
  ScanSource(source, &parsed);
  RunContext scanned{RunContext::InMemory{}};
  ScratchFile file(source);
  LineReader reader(file.fd());
  reader.Keep(&scanned.PrevCodeLine);
  ScanPieces(&reader, &scanned);
  for (const char* field : {"SpaceCount", "CharCount", "BlankLines",
                            "CodeLines", "CommentLines", "SemicolonCount"}) {
    EXPECT_EQ(Counter(scanned, field), Counter(parsed, field)) << field;
  }
}

// In a block comment only the '*' of a "*/" acts: stars elsewhere, a '/'
// before a star and a star at the line end close nothing, wherever they
// stand around the blocks that the search takes, in ParseLine and in the
// file loop alike; a "*/" split between the two pieces of a long line does
// not close.
TEST(ScanPiecesTest, BlockCommentEndsAtItsFirstStarSlash) {
  for (int pad = 0; pad < 70; ++pad) {
    const std::string blanks(pad, ' ');
    const std::string stars(pad, '*');
    const std::string name = "pad " + std::to_string(pad);
    const std::string cut(LineReader::kPieceSize - 1 - pad, 'x');
    const ScanCase cases[] = {
        {"stars before the close", "/*" + stars + "*/ x;\n",
         V{{"CommentLines", 1}, {"CodeLines", 1}, {"SemicolonCount", 1}}},
        {"comment lines before the close",
         "/*\n" + blanks + "* a *\n" + blanks + " * /" + stars + "\n" + blanks +
             "**/\nx;\n",
         V{{"CommentLines", 4}, {"CodeLines", 1}}},
        {"star and slash apart", "/* " + blanks + "* / " + stars + "*\n*/\n",
         V{{"CommentLines", 2}, {"CodeLines", 0}}},
        {"close then code", blanks + "/**" + blanks + "*/ y; /* */\n",
         V{{"CommentLines", 2}, {"CodeLines", 1}, {"SemicolonCount", 1}}},
        // The '*' is the first piece's last byte at pad 3, before the NUL
        // that ends the piece: the comment stays open. At pads 5 and 6 code
        // follows the comment in both pieces; from pad 7 on only the LF is
        // left for the second one.
        {"close around a cut line", "/* " + cut + "*/ z;\n",
         V{{"CommentLines", pad < 3    ? 2
                            : pad == 3 ? 0
                                       : 1},
           {"CodeLines", pad == 3               ? 0
                         : pad == 5 || pad == 6 ? 2
                                                : 1}}},
    };
    for (const ScanCase& c : cases) {
      SCOPED_TRACE(name);
      SCOPED_TRACE(c.name);
      RunContext parsed{RunContext::InMemory{}};
      ScanSource(c.source, &parsed);
      RunContext scanned{RunContext::InMemory{}};
      ScratchFile file(c.source);
      LineReader reader(file.fd());
      reader.Keep(&scanned.PrevCodeLine);
      ScanPieces(&reader, &scanned);
      for (const auto& [field, value] : c.expect) {
        EXPECT_EQ(Counter(scanned, field), value) << field;
        if (c.source.size() < LineReader::kPieceSize) {
          EXPECT_EQ(Counter(parsed, field), value) << field;
        }
      }
    }
  }
}

TEST(ParseLineTest, LineWithoutLineEndIsScannedWhole) {
  RunContext ctx{RunContext::InMemory{}};
  ctx.PhysicalLines = 1;
  ParseLine(Padded("x;}"), 1, &ctx);
  EXPECT_EQ(ctx.CharCount, 3);
  EXPECT_EQ(ctx.CodeLines, 1);
  EXPECT_EQ(ctx.CloseBraceCount, 1);
}

TEST(ParseLineTest, KeyStringFoundInComment) {
  RunContext ctx{RunContext::InMemory{}};
  ctx.KeyString = "@(#)Ver";
  ctx.KeyStringSet = 1;
  ScanSource("int x;\n/* @(#)Ver 1 */\n", &ctx);
  EXPECT_EQ(ctx.KeyStringFound, 1);
}

// The file loop with a key string to look for takes the lines apart from
// the usual ones: it finds the key on a line after an empty one, and
// counts the lines as the usual loop does.
TEST(ScanPiecesTest, KeyStringFoundByTheFileLoop) {
  const std::string source = "int x;\n\n/* @(#)Ver 1 */\n{\n}\n";
  RunContext plain{RunContext::InMemory{}};
  ScratchFile plain_file(source);
  LineReader plain_reader(plain_file.fd());
  plain_reader.Keep(&plain.PrevCodeLine);
  ScanPieces(&plain_reader, &plain);
  RunContext keyed{RunContext::InMemory{}};
  keyed.KeyString = "@(#)Ver";
  keyed.KeyStringSet = 1;
  ScratchFile file(source);
  LineReader reader(file.fd());
  reader.Keep(&keyed.PrevCodeLine);
  ScanPieces(&reader, &keyed);
  EXPECT_EQ(keyed.KeyStringFound, 1);
  EXPECT_EQ(plain.KeyStringFound, 0);
  for (const char* field :
       {"BlankLines", "CodeLines", "CommentLines", "CharCount"}) {
    EXPECT_EQ(Counter(keyed, field), Counter(plain, field)) << field;
  }
}

TEST(ParseLineTest, PrevCodeLineKeepsTheLastCodeLine) {
  RunContext ctx{RunContext::InMemory{}};
  ScanSource("int x;\n\n/* c */\n", &ctx);
  EXPECT_EQ(ctx.PrevCodeLine.str(), "int x;\n");
}

TEST(ScanOpsTest, SingleCharNextCharFindCodeChar) {
  EXPECT_EQ(SingleChar("  {  \n", '{'), 1);
  EXPECT_EQ(SingleChar("{", '{'), 1);
  EXPECT_EQ(SingleChar("{ x\n", '{'), 0);
  EXPECT_EQ(NextChar(") /* c */ ;"), ';');
  EXPECT_EQ(NextChar(") // c\n"), '\n');
  EXPECT_EQ(NextChar(")/ x"), 'x');
  EXPECT_EQ(NextChar(nullptr), '\n');
  EXPECT_EQ(FindCodeChar("x /* { */ y\n", '{'), 0);
  EXPECT_EQ(FindCodeChar("x /* c */ {\n", '{'), 1);
  EXPECT_EQ(FindCodeChar("x // {\n", '{'), 0);
  EXPECT_EQ(FindCodeChar("\"{\"\n", '{'), 1);
  EXPECT_EQ(FindCodeChar(nullptr, '{'), 0);
  EXPECT_STREQ(Ltrim(" \t x"), "x");
}

}  // namespace
}  // namespace qvx

namespace qvx {
namespace {

// The blanks are counted in blocks of 16, the bytes of the last block past
// the end masked off; every length up to a few blocks, with blanks at both
// ends of each block and behind the end (the room a piece has behind it).
TEST(CountSpacesTest, CountsEveryBlankWhateverTheLength) {
  std::string text;
  for (int k = 0; k < 70; ++k) {
    text += k % 3 == 0 || k % 8 == 7 || k % 16 == 0 ? ' ' : 'x';
  }
  const std::string room = text + std::string(16, ' ');
  for (size_t n = 0; n <= text.size(); ++n) {
    long expected = std::count(text.begin(), text.begin() + n, ' ');
    EXPECT_EQ(CountSpaces(room.data(), static_cast<long>(n)), expected) << n;
  }
}

// The lead ends at the first other character or at the line end, within
// the first block or past it.
TEST(CountSpacesTest, LeadEndsAtTheFirstOtherCharacter) {
  const std::pair<std::string, long> cases[] = {
      {"\n", 0},
      {" \t x y\n", 3},
      {"   \n", 3},
      {std::string(16, ' ') + "\n", 16},
      {std::string(15, '\t') + " \t;\n", 17},
      {std::string(40, ' ') + "x\n", 40},
  };
  for (const auto& [line, lead] : cases) {
    const std::string room = line + std::string(16, ' ');
    const long n = static_cast<long>(line.size()) - 1;
    EXPECT_EQ(BlanksOf(room.data(), n).lead, lead) << line;
  }
}

}  // namespace
}  // namespace qvx
