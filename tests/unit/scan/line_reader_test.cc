#include "scan/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "scratch.h"

namespace qvx {
namespace {

// Cuts `bytes` with a reader of the given block size. With `take_lines`,
// every third step takes the first whole line of Ready() itself, as the
// line-class counter does, and lists it as a piece.
std::vector<std::string> Pieces(const std::string& bytes, size_t block,
                                bool take_lines = false) {
  ScratchFile file(bytes);
  std::vector<std::string> out;
  LineReader reader(file.fd(), block);
  std::string_view piece;
  for (size_t step = 1;; ++step) {
    if (take_lines && step % 3 == 0) {
      std::string_view ready = reader.Ready();
      size_t lf = ready.find('\n');
      if (lf < LineReader::kPieceSize) {
        out.emplace_back(ready.substr(0, lf + 1));
        reader.Skip(lf + 1);
        continue;
      }
    }
    if (!reader.Next(&piece)) {
      break;
    }
    EXPECT_EQ(piece.data()[piece.size()], '\0');
    out.emplace_back(piece);
  }
  return out;
}

// The pieces of `bytes` by the reader's rules, cut the plain way.
std::vector<std::string> ModelPieces(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') {
      text.push_back(bytes[i]);
    }
  }
  std::vector<std::string> pieces;
  for (size_t at = 0; at < text.size();) {
    const size_t lf = text.find('\n', at);
    std::string piece;
    if (lf - at < LineReader::kPieceSize) {
      piece = text.substr(at, lf + 1 - at);
    } else if (text.size() - at > LineReader::kPieceSize) {
      piece = text.substr(at, LineReader::kPieceSize);
    } else {
      piece = text.substr(at) + "\n";  // the last line, which has no LF
    }
    at += piece.size();
    pieces.push_back(piece.substr(0, piece.find('\0')));
  }
  return pieces;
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

TEST(LineReaderTest, LineEndsOnEveryPositionOfABlock) {
  // Lines of all lengths up to twice 64 bytes and some near the piece size,
  // with NULs and CRs here and there, so that line ends, NULs and CR LF
  // pairs fall on every position of the 64-byte steps the reader searches
  // in and on the edges of its blocks.
  std::mt19937 random(11);
  for (int round = 0; round < 12; ++round) {
    std::string bytes;
    while (bytes.size() < 4000) {
      size_t length = random() % 8 == 0 ? 500 + random() % 30 : random() % 130;
      std::string line(length, 'x');
      if (length > 0 && random() % 6 == 0) {
        line[random() % length] = '\0';
      }
      if (random() % 6 == 0) {
        line += '\r';
      }
      bytes += line + '\n';
    }
    if (round % 2 == 1) {
      bytes.pop_back();
    }
    if (round == 4) {
      bytes += std::string(LineReader::kPieceSize, 'y');
    }
    const std::vector<std::string> expected = ModelPieces(bytes);
    for (size_t block : {size_t{1}, size_t{63}, size_t{64}, size_t{65},
                         size_t{700}, size_t{1} << 18}) {
      SCOPED_TRACE("round " + std::to_string(round) + " block " +
                   std::to_string(block));
      EXPECT_EQ(Pieces(bytes, block), expected);
      EXPECT_EQ(Pieces(bytes, block, true), expected);
    }
  }
}

TEST(LineReaderTest, ManyLineEndsInEach64Bytes) {
  // Short lines, so that most 64-byte steps hold several line ends, which
  // the reader hands out one after the other; NULs among them end a
  // piece's text and CRs stand before some line ends.
  std::mt19937 random(5);
  for (int round = 0; round < 8; ++round) {
    std::string bytes;
    while (bytes.size() < 3000) {
      std::string line(random() % 20, 'x');
      if (!line.empty() && random() % 9 == 0) {
        line[random() % line.size()] = '\0';
      }
      if (random() % 7 == 0) {
        line += '\r';
      }
      bytes += line + '\n';
    }
    const std::vector<std::string> expected = ModelPieces(bytes);
    for (size_t block : {size_t{64}, size_t{100}, size_t{1} << 18}) {
      SCOPED_TRACE("round " + std::to_string(round) + " block " +
                   std::to_string(block));
      EXPECT_EQ(Pieces(bytes, block), expected);
      EXPECT_EQ(Pieces(bytes, block, true), expected);
    }
  }
}

TEST(LineReaderTest, LinesLongerThan64BytesUpToAPiece) {
  // A line that goes on past the 64 bytes after its start ends in one of
  // the next steps: lines of every length from 60 to 530 bytes, each run of
  // them shifted by one byte more, so that line ends fall on both sides of
  // each 64-byte boundary, of the piece size and of the blocks. Some lines
  // hold a NUL at the end of a step or just before their LF, and some end
  // in CR LF.
  for (size_t shift = 0; shift < 65; shift += 4) {
    std::string bytes(shift, 's');
    bytes += '\n';
    for (size_t length = 60; length <= 530; ++length) {
      std::string line(length, 'x');
      if (length % 37 == 0) {
        line[(64 - bytes.size() % 64) % length] = '\0';
      } else if (length % 41 == 0) {
        line.back() = '\0';
      }
      if (length % 5 == 0) {
        line += '\r';
      }
      bytes += line + '\n';
    }
    const std::vector<std::string> expected = ModelPieces(bytes);
    for (size_t block : {size_t{64}, size_t{700}, size_t{1} << 18}) {
      for (bool take_lines : {false, true}) {
        SCOPED_TRACE("shift " + std::to_string(shift) + " block " +
                     std::to_string(block) + (take_lines ? " taking" : ""));
        EXPECT_EQ(Pieces(bytes, block, take_lines), expected);
      }
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// The pieces of `bytes` as a loop compiled for AVX2 takes them.
[[gnu::target("avx2,bmi")]] std::vector<std::string> WidePieces(
    const std::string& bytes, size_t block) {
  ScratchFile file(bytes);
  std::vector<std::string> out;
  LineReader reader(file.fd(), block);
  for (;;) {
    PieceHead head;
    const std::string_view piece = reader.NextInline<true>(&head);
    if (piece.data() == nullptr) {
      break;
    }
    EXPECT_EQ(piece.data()[piece.size()], '\0');
    // The head holds the piece's bytes, and its NUL when it has no LF.
    char bytes[32];
    std::memcpy(bytes, &head, sizeof bytes);
    const bool ends = !piece.empty() && piece.back() == '\n';
    const size_t held = std::min(piece.size() + (ends ? 0 : 1), sizeof bytes);
    EXPECT_EQ(std::string_view(bytes, held),
              std::string_view(piece.data(), held));
    out.emplace_back(piece);
  }
  return out;
}

TEST(LineReaderTest, WideSearchCutsTheSamePieces) {
  __builtin_cpu_init();
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("bmi")) {
    GTEST_SKIP() << "no AVX2";
  }
  // Lines of every length up to past twice 64 bytes, some near the piece
  // size, with NULs and CRs here and there, so that the line ends fall on
  // both sides of each 32 bytes searched.
  std::string bytes;
  std::mt19937 random(3);
  for (size_t length = 0; length < 140; ++length) {
    for (int copy = 0; copy < 3; ++copy) {
      std::string line(length, 'x');
      if (length > 0 && random() % 5 == 0) {
        line[random() % length] = '\0';
      }
      bytes += line + (random() % 6 == 0 ? "\r\n" : "\n");
    }
  }
  bytes += std::string(520, 'z') + "\n" + std::string(500, 'y');
  const std::vector<std::string> expected = ModelPieces(bytes);
  for (size_t block : {size_t{1}, size_t{63}, size_t{64}, size_t{65},
                       size_t{700}, size_t{1} << 18}) {
    SCOPED_TRACE("block " + std::to_string(block));
    EXPECT_EQ(WidePieces(bytes, block), expected);
  }
}
#endif

TEST(LineReaderTest, ShortReadsFromAPipe) {
  // A read from a pipe returns what has been written so far: the line ends
  // searched for before a read must not hide those that it brings.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::thread writer([fd = fds[1]] {
    for (const char* part : {"ab", "c\nd", "\r", "\ne\n"}) {
      EXPECT_EQ(write(fd, part, strlen(part)),
                static_cast<ssize_t>(strlen(part)));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(fd);
  });
  LineReader reader(fds[0], 1 << 16);
  std::vector<std::string> pieces;
  std::string_view piece;
  while (reader.Next(&piece)) {
    pieces.emplace_back(piece);
  }
  writer.join();
  close(fds[0]);
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc\n", "d\n", "e\n"}));
}

TEST(LineReaderTest, AFileIsReadWholeWhateverSizeItWasGiven) {
  // The size taken when the file was opened ends the reading only when the
  // bytes read come to it; a file that has since grown or shrunk is read
  // to its end. The file is longer than one read, and its last CR is kept
  // as its end shows it.
  std::string bytes;
  std::vector<std::string> expected;
  for (int k = 0; k < 300; ++k) {
    std::string line = "line " + std::to_string(k);
    bytes += line + (k % 2 ? "\r\n" : "\n");
    expected.push_back(line + "\n");
  }
  bytes += "last\r";
  expected.push_back("last\r\n");
  const long size = static_cast<long>(bytes.size());
  for (long given : {size, 100L, size - 1, size + 9, 0L, -1L}) {
    for (size_t block : {size_t{1}, static_cast<size_t>(size + 1)}) {
      SCOPED_TRACE("given " + std::to_string(given) + ", block " +
                   std::to_string(block));
      ScratchFile file(bytes);
      LineReader reader(file.fd(), block, given);
      std::vector<std::string> pieces;
      std::string_view piece;
      while (reader.Next(&piece)) {
        pieces.emplace_back(piece);
      }
      EXPECT_EQ(pieces, expected);
    }
  }
}

// A kept line that refers to a piece is copied before the reads that
// follow move the buffer, and before the reader goes.
TEST(LineReaderTest, KeptLineOutlivesTheBytesItReferredTo) {
  ScratchFile file("first line\nsecond\nthird line\nlast\n");
  KeptLine kept;
  for (bool refer_each : {false, true}) {
    ASSERT_EQ(lseek(file.fd(), 0, SEEK_SET), 0);
    {
      LineReader reader(file.fd(), 4);
      reader.Keep(&kept);
      std::string_view piece;
      ASSERT_TRUE(reader.Next(&piece));
      kept.Refer(piece.data(), piece.size());
      while (reader.Next(&piece)) {
        if (refer_each) {
          kept.Refer(piece.data(), piece.size());
          // Read where the reader holds it, without a copy.
          EXPECT_EQ(kept.view().data(), piece.data());
          EXPECT_EQ(kept.view(), piece);
        }
      }
      if (!refer_each) {
        EXPECT_EQ(kept.str(), "first line\n");
      }
    }
    if (refer_each) {
      EXPECT_EQ(kept.view(), "last\n");
      EXPECT_EQ(kept.str(), "last\n");
    }
  }
}

}  // namespace
}  // namespace qvx
