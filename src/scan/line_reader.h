#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/kept_line.h"

namespace qvx {

/// Cuts a file into the pieces the scanner and the listing see, reading it
/// in large blocks without copying lines:
/// - every CR LF pair is read as one LF (a lone CR is an ordinary byte);
/// - a piece is a line up to and including its LF, or 511 bytes of a longer
///   line (a line of 511 bytes and its LF is two pieces);
/// - the last piece of a file that does not end with a LF gets one;
/// - a NUL byte ends the text of its piece, as in a C string.
class LineReader {
 public:
  static constexpr size_t kPieceSize = 511;

  /// `block_size` is how much is read at a time; a small file is best read
  /// with a block just larger than itself (see BlockSizeFor). `file_size`
  /// is the size of a regular file that fd reads from its start, as fstat
  /// gave it, or -1: a read that comes short of its room and brings what
  /// was read to that size ends the file, with no further read that would
  /// find nothing. A file that has grown or shrunk since is read to its end
  /// as any other.
  explicit LineReader(int fd, size_t block_size = kLargeBlock,
                      long file_size = -1);
  ~LineReader() { Release(); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Has `line` copy what it refers to before the bytes of the pieces
  /// handed out change (at the next read into the buffer) and before the
  /// reader goes: a piece that the line notes stays readable through it.
  void Keep(KeptLine* line) { kept_ = line; }

  static constexpr size_t kLargeBlock = 1 << 18;
  /// A block size for a file of `file_size` bytes (0 or less when unknown).
  static size_t BlockSizeFor(long file_size);
  /// A block size for the open file `fd`: by its size when it is a
  /// regular file, else the large block.
  static size_t BlockSizeForFile(int fd);

  /// The next piece, or false at the end of the file or at a read error.
  /// The view stays valid until the next call, and the byte after it is NUL;
  /// the 64 bytes after it can be read.
  bool Next(std::string_view* piece);
  /// Next made in the caller's code, for a loop that takes every piece of
  /// a file: most pieces are a line whose end is already known, and take a
  /// count of trailing zeros. The piece is returned, in registers; at the
  /// end of the file or at a read error, a view without data.
  std::string_view NextInline() {
    // Each field is read before the byte is put back: a store of a char
    // could change any of them, and they would be read again after it.
    char* const base = base_;
    const size_t begin = begin_;
    const uint64_t later = later_;
    const size_t chunk = chunk_;
    base[begin] = saved_byte_;
    if (later == 0) [[unlikely]] {
      // The usual line that goes on past the 64 bytes known, begun in them
      // or at their end: it ends in the next 64 unless they hold no LF, or
      // else, as lines of data often do, in the 64 after. Those must come
      // wholly before the next NUL, which may end the block. With none
      // known, the next 64 are the first (kNoChunk) or none (kLostChunk).
      const size_t nul = next_nul_;
      size_t next = chunk + kChunk;
      if (next + kChunk > nul) [[unlikely]] {
        return NextAny();
      }
      uint64_t ends = LineEnds(base + next);
      if (ends == 0) [[unlikely]] {
        next += kChunk;
        if (next + kChunk > nul) [[unlikely]] {
          return NextAny();
        }
        ends = LineEnds(base + next);
        if (ends == 0) [[unlikely]] {
          return NextLongLine(next);
        }
      }
      // Less than 192 bytes from begin: within a piece.
      return TakeLine(base, begin, next, ends);
    }
    later_ = later & (later - 1);
    const size_t end =
        chunk + static_cast<unsigned>(__builtin_ctzll(later)) + 1;
    HandOut(base, end);
    return std::string_view(base + begin, end - begin);
  }

  /// The bytes read and not yet handed out, up to the next NUL: whole lines
  /// that a caller may take itself (with Skip) before asking for the next
  /// piece. The 64 bytes after the view can be read.
  std::string_view Ready();
  /// Passes over `bytes` bytes of Ready(), which must end with a LF.
  void Skip(size_t bytes) {
    begin_ += bytes;
    saved_byte_ = base_[begin_];
    // The line ends after the bytes passed over are found again.
    chunk_ = kLostChunk;
    later_ = 0;
  }

  /// The errno of a read error, or 0.
  int Error() const { return error_; }

 private:
  // The line ends are known for 64 bytes at a time, on a cache line.
  static constexpr size_t kChunk = 64;
  // Bytes behind the data that a scanner may read (zeroed).
  static constexpr size_t kOverRead = 64;
  // chunk_ when no line ends are known and begin_ is 0: the 64 bytes after
  // it are the first, and begin_ - chunk_ is never below 64.
  static constexpr size_t kNoChunk = ~size_t{0} - (kChunk - 1);
  // chunk_ when no line ends are known elsewhere: no 64 bytes after it lie
  // in the buffer, and begin_ - chunk_ is never below 64.
  static constexpr size_t kLostChunk = ~size_t{0} / 2;

  // A bit for each LF of the 64 bytes at `p`, which is aligned to 64.
  static uint64_t LineEnds(const char* p) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    auto bits = [&](int k) {
      __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(p) + k);
      return static_cast<uint64_t>(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
    };
    return bits(0) | bits(1) << 16 | bits(2) << 32 | bits(3) << 48;
#else
    uint64_t bits = 0;
    for (int i = 0; i < 64; ++i) {
      bits |= static_cast<uint64_t>(p[i] == '\n') << i;
    }
    return bits;
#endif
  }
  // Next for a line that goes on past the 64 bytes at `next`, which lie
  // between those known and the next NUL and hold no LF, as the 64 before
  // them: it most often ends in one of the few after them.
  std::string_view NextLongLine(size_t next);
  // Next for any piece, by NextPiece.
  std::string_view NextAny();
  // Next for any piece: a line that holds a NUL, is longer than a piece or
  // is the last of the block.
  bool NextPiece(std::string_view* piece);
  // The line ends of the 64 bytes known that lie at or after begin_ and
  // before next_nul_, when begin_ lies in them.
  uint64_t LaterLineEnds() const;
  // The first LF in [begin_, limit), or a position at or past limit, from
  // the line ends known or those of the next 64 bytes.
  size_t FindLineEnd(const char* base, size_t limit);
  // Moves begin_ to `end`, the byte after a piece handed out, and puts a NUL
  // there until the next call.
  void HandOut(char* base, size_t end) {
    begin_ = end;
    saved_byte_ = base[end];
    base[end] = '\0';
  }
  // Hands out the line from `begin` to the first of `ends`, the line ends
  // of the 64 bytes at `chunk`, which become the ones known.
  std::string_view TakeLine(char* base, size_t begin, size_t chunk,
                            uint64_t ends) {
    chunk_ = chunk;
    line_ends_ = ends;
    later_ = ends & (ends - 1);
    const size_t end = chunk + static_cast<unsigned>(__builtin_ctzll(ends)) + 1;
    HandOut(base, end);
    return std::string_view(base + begin, end - begin);
  }
  void Fill();
  void Convert();
  void FindNul();
  // Puts back the byte that the NUL after the last piece stands on.
  void RestoreSaved() {
    base_[begin_] = saved_byte_;
  }
  // Lets the kept line copy the piece it may refer to.
  void Release() {
    if (kept_ != nullptr) {
      kept_->Own();
    }
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;  // not zero-filled: it is read into
  char* base_;  // the first byte of buffer_ at a multiple of 64
  size_t capacity_;
  size_t begin_ = 0;      // first byte not yet handed out
  size_t ready_end_ = 0;  // end of the bytes whose CR LF pairs are folded
  size_t raw_end_ = 0;    // end of the bytes read (a held-back CR at most)
  bool eof_ = false;
  long file_size_;       // the expected size, or -1
  long read_total_ = 0;  // the bytes read so far
  int error_ = 0;
  size_t next_nul_ = 0;  // the first NUL at or after begin_, or ready_end_
  // The byte at begin_ when the buffer holds no NUL of the reader's own:
  // the NUL after the last piece stands on it. It is taken again wherever
  // begin_ moves, so that putting it back changes nothing when no piece is
  // out.
  char saved_byte_ = 0;
  // A bit for each LF in the 64 bytes from chunk_, which is a multiple of
  // 64 (or kNoChunk, kLostChunk); bytes past ready_end_ are never LF. When
  // it is a multiple of 64, begin_ lies in the 64 bytes or at their end.
  size_t chunk_ = kNoChunk;
  uint64_t line_ends_ = 0;
  // LaterLineEnds, less those handed out since; 0 when not known. Each one
  // ends a line that begins in the same 64 bytes: a usual piece.
  uint64_t later_ = 0;
  KeptLine* kept_ = nullptr;  // a line that may refer to a piece, or none
};

}  // namespace qvx
