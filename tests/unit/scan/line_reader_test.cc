#include "scan/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "scratch.h"

namespace qvx {
namespace {

// Cuts `bytes` with a reader of the given block size.
std::vector<std::string> Pieces(const std::string& bytes, size_t block) {
  ScratchFile file(bytes);
  std::vector<std::string> out;
  LineReader reader(file.fd(), block);
  std::string_view piece;
  while (reader.Next(&piece)) {
    EXPECT_EQ(piece.data()[piece.size()], '\0');
    out.emplace_back(piece);
  }
  return out;
}

TEST(LineReaderTest, CutsPiecesAsTheScannerSeesThem) {
  std::string a511(511, 'a');
  std::string a600(600, 'b');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> pieces;
  } cases[] = {
      {"empty file", "", {}},
      {"two lines", "x\ny\n", {"x\n", "y\n"}},
      {"last line without line end", "x\ny", {"x\n", "y\n"}},
      {"CR LF folds", "x\r\ny\r\n", {"x\n", "y\n"}},
      {"lone CR stays", "x\ry\n", {"x\ry\n"}},
      {"CR at the very end stays", "x\r", {"x\r\n"}},
      {"CR CR LF", "x\r\r\n", {"x\r\n"}},
      {"511 characters and a line end", a511 + "\n", {a511, "\n"}},
      {"510 characters and a line end",
       a511.substr(1) + "\n",
       {a511.substr(1) + "\n"}},
      {"511 characters without a line end", a511, {a511 + "\n"}},
      {"600 characters",
       a600 + "\n",
       {a600.substr(0, 511), a600.substr(511) + "\n"}},
      {"NUL ends the piece's text",
       std::string("ab\0cd\nef\n", 9),
       {"ab", "ef\n"}},
      {"NUL in a last line without line end", std::string("ab\0c", 4), {"ab"}},
  };
  for (size_t block : {size_t{1}, size_t{3}, size_t{4096}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " block " + std::to_string(block));
      EXPECT_EQ(Pieces(c.bytes, block), c.pieces);
    }
  }
}

}  // namespace
}  // namespace qvx
