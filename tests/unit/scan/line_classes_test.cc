/*
 * Checks that the quick line-class counter gives the same results as the full scanner, which
 * serves as the reference, so no expected numbers are written down. Analyse reads one text through
 * a LineReader at a chosen block size, while AnalyseRun sends several files through AnalyseFile
 * with one shared context, so that the last code line and the totals carry over. Both are fed
 * hand-picked edge cases first and then random texts from fixed seeds.
 */
#include "scan/line_classes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "run/driver.h"
#include "scan/line_reader.h"
#include "scan/line_scanner.h"
#include "scratch.h"

namespace qvx {
namespace {

// The line classes of `bytes` read with the given block size, by the full
// scanner (full) or by the line-class counter.
struct Classes {
  long physical, code, comments, blanks, braces, parens, chars;
  // The literal and comment states left at the end of the text. The failure message does not print
  // them, so a failure with equal numbers means that one of these four differs.
  int block, line_comment, str, chr;
  // Compares all members, so a member added later is compared too, but Analyse fills the struct by
  // position and must keep the same order.
  bool operator==(const Classes&) const = default;
};

Classes Analyse(const std::string& bytes, size_t block, bool full) {
  ScratchFile file(bytes);
  RunContext ctx;
  LineReader reader(file.fd(), block);
  reader.Keep(&ctx.PrevCodeLine);
  if (full) {
    std::string_view piece;
    while (reader.Next(&piece)) {
      // ParseLine relies on its caller to count the line first and pass the number; CountLines
      // raises PhysicalLines itself.
      ++ctx.PhysicalLines;
      ParseLine(piece, ctx.PhysicalLines, &ctx);
    }
  } else {
    EXPECT_TRUE(CountLines(&reader, &ctx));
  }
  return {ctx.PhysicalLines, ctx.CodeLines,      ctx.CommentLines,
          ctx.BlankLines,    ctx.BraceOnlyLines, ctx.ParenOnlyLines,
          ctx.CharCount,     ctx.InBlockComment, ctx.InLineComment,
          ctx.InString,      ctx.InCharLiteral};
}

void ExpectSameClasses(const std::string& bytes, const std::string& name) {
  // Blocks of 5 bytes split lines, comments and literals over many reads, and 1 << 18 bytes hold
  // each text used here whole: the longest random one has 299 tokens of at most 120 bytes, 35880
  // in all.
  for (size_t block : {size_t{5}, size_t{64}, size_t{700}, size_t{1} << 18}) {
    Classes full = Analyse(bytes, block, true);
    Classes counted = Analyse(bytes, block, false);
    EXPECT_TRUE(full == counted)
        << name << " (block " << block << "): lines " << full.physical << "/"
        << counted.physical << " code " << full.code << "/" << counted.code
        << " comments " << full.comments << "/" << counted.comments
        << " blanks " << full.blanks << "/" << counted.blanks << " braces "
        << full.braces << "/" << counted.braces << " parens " << full.parens
        << "/" << counted.parens << " chars " << full.chars << "/"
        << counted.chars;
  }
}

TEST(CountLinesTest, CountsWhatTheFullScannerCounts) {
  const std::string long_code(600, 'x');
  // Some lengths are chosen for block edges: 510 blanks, a brace and the line end make 512 bytes,
  // so the next line starts on a multiple of 64. The two long code lines take 608 and 601 bytes,
  // so a 700-byte block ends inside the second.
  const std::string cases[] = {
      "",
      "\n\n  \t\n",
      "int x;\n{\n}\n(\n )\n  {  \n",
      "{\r{\n}\r}\n(\rx\n",  // a CR ends the lone part, more text follows
      "/* a\n * b\n\n */ x;\n/*/ y;\n*/\n",
      "x; /* a */ /* b */ // c\n/\n/x\n//\\\ncontinued\n",
      "s = \"/* no\"; c = '\"'; d = '\\'';\n\"open\\\nstill\" /* c */\n",
      "\"\\\\\" /* c */\n'\\\\' // c\n",
      "a\0b /* hidden */\n/* c \0 */ x\n",
      long_code + "/* c */\n" + long_code + "\n",
      std::string(510, ' ') + "{\n" + std::string(509, ' ') + "}\n",
      "/*" + std::string(700, '*') + "/ x\n",
      "no line end /* c */",
      "\f\x80\xff\n\x7f{\n",
      "*/*x*/ /**/\n",
      // A lone-looking line that begins in a literal or a comment: the
      // character behind the CR is met in code.
      "'\n(\r'(",
      "\"\n{\r\"{\n",
      "/*\n)\r*/)\n",
      "x; // \\\n(\r(\n",
  };
  for (const std::string& bytes : cases) {
    ExpectSameClasses(bytes, "case \"" + bytes.substr(0, 40) + "\"");
  }
}

TEST(CountLinesTest, RandomTextsCountAsTheFullScannerCounts) {
  // Many tokens are halves of something longer, so "/" and "*" drawn in turn open a comment. The
  // line end is listed twice to be drawn more often, and the NUL is built by count because a
  // string made from a plain literal ends at its first NUL.
  const std::vector<std::string> tokens = {"/*",
                                           "*/",
                                           "//",
                                           "/",
                                           "*",
                                           "\"",
                                           "'",
                                           "\\",
                                           "\n",
                                           "\n",
                                           "\r\n",
                                           "\r",
                                           " ",
                                           "\t",
                                           "{",
                                           "}",
                                           "(",
                                           ")",
                                           "x",
                                           "if",
                                           "int ",
                                           std::string(1, '\0'),
                                           "\f",
                                           "\x80",
                                           ";",
                                           "  ",
                                           "\n\n",
                                           "\\\n",
                                           std::string(120, 'y')};
  // The fixed seed yields the same texts on every run, so the round number in a failure is enough
  // to find its text again.
  std::mt19937 random(20261222);
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    size_t count = random() % 300;
    for (size_t k = 0; k < count; ++k) {
      bytes += tokens[random() % tokens.size()];
    }
    ExpectSameClasses(bytes, "round " + std::to_string(round));
    // The expectations do not end the test by themselves; stopping here reports one bad round
    // instead of hundreds.
    if (HasFailure()) {
      break;
    }
  }
}

// The line classes of a run over `files`, after each file, with the
// counter (when it suffices) or the full scanner (verbose on).
struct RunClasses {
  // Taken after each file and not only at the end, so that differences which cancel out in a later
  // file still show.
  std::vector<std::array<long, 7>> totals;
  std::string prev_code_line;
  bool operator==(const RunClasses&) const = default;
};

RunClasses AnalyseRun(const std::vector<std::string>& files, bool full) {
  RunContext ctx(RunContext::InMemory{});
  ctx.VerboseMode = full ? 1 : 0;
  // Makes sure that the two settings really take different paths; otherwise a run would be
  // compared with itself.
  EXPECT_EQ(LineClassesSuffice(ctx), !full);
  RunClasses run;
  for (const std::string& bytes : files) {
    ScratchFile file(bytes);
    AnalyseFile(file.fd(), file.path().c_str(), &ctx);
    run.totals.push_back({ctx.TotalPhysicalLines, ctx.TotalCodeLines,
                          ctx.TotalCommentLines, ctx.TotalBlankLines,
                          ctx.TotalBraceOnlyLines, ctx.TotalParenOnlyLines,
                          ctx.TotalCharCount});
  }
  // Compared as well, because it decides how a '{' at the start of a following file is read.
  run.prev_code_line = ctx.PrevCodeLine;
  return run;
}

// A lone '{' after a line naming extern "C" or __cplusplus may open a
// linkage block, which is no lone brace; the line before the first one of
// a file is the earlier file's last code line.
TEST(CountLinesTest, LinkageBlocksCountAsTheFullScannerCounts) {
  // Each inner list is one run, its files read in order. In the fourth run the second file holds
  // nothing but the extern "C" line, so the '{' of the third can only be judged by what was kept
  // from the file before.
  const std::vector<std::vector<std::string>> runs = {
      {"extern \"C\"\n{\n}\n"},
      {"#ifdef __cplusplus\n{\n#endif\n"},
      {"int f()\n{\n  {\n#if __cplusplus\n{\n}\n}\n}\n"},
      {"x;\n{\r{\n", "extern \"C\"\n", "{\n}\n"},
      {"#ifdef __cplusplus\n", "  {  \n"},
      {"{\rextern \"C\"\n{\n"},
      // Behind the CR of a lone '{', braces move the depth that decides
      // whether each '{' after __cplusplus opens a linkage block.
      {"__cplusplus\n", "{\r} }{}{{}{{\n"},
      {"x;\n__cplusplus\n{\r}{\n"},
  };
  for (const auto& files : runs) {
    EXPECT_TRUE(AnalyseRun(files, false) == AnalyseRun(files, true))
        << files[0];
  }
  const std::vector<std::string> tokens = {
      "extern \"C\"", "__cplusplus", "\n{\n", "\n}\n", "{", "}",  "\n", "/*",
      "*/",           "\"",          "//",    "x;",    " ", "\r", "(",  ")"};
  std::mt19937 random(1222);
  for (int round = 0; round < 300; ++round) {
    // One to three files of up to 59 tokens, empty ones included.
    std::vector<std::string> files(1 + random() % 3);
    for (std::string& bytes : files) {
      size_t count = random() % 60;
      for (size_t k = 0; k < count; ++k) {
        bytes += tokens[random() % tokens.size()];
      }
    }
    // Ends the test at the first round that differs. Only the first file is printed; the others
    // follow from the round number and the fixed seed.
    ASSERT_TRUE(AnalyseRun(files, false) == AnalyseRun(files, true))
        << "round " << round << ": " << files[0];
  }
}

}  // namespace
}  // namespace qvx
