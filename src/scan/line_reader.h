#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "scan/kept_line.h"

namespace qvx {

#if defined(__x86_64__) || defined(__i386__)
/// The first 32 bytes of a piece as the line reader hands it out, but for
/// those after its LF, which may differ from the bytes there (the NUL
/// after the piece may be missing). A piece without a LF has its NUL.
using PieceHead = __m256i;
#else
struct PieceHead {};
#endif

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
  /// a file. The end of most pieces is known from the call before, which
  /// looks for the next one while the caller works on its piece: the
  /// caller's work waits for no search. The piece is returned, in
  /// registers; at the end of the file or at a read error, a view without
  /// data. kWide where the caller is compiled for AVX2: the bytes are
  /// searched thirty-two at a time, and `head` (which may be null
  /// otherwise) is given the piece's first 32 bytes (see PieceHead).
  template <bool kWide = false>
  [[gnu::always_inline]] std::string_view NextInline(PieceHead* head) {
    // Each field is read before the byte is put back: a store of a char
    // could change any of them, and they would be read again after it.
    char* const base = base_;
    const size_t begin = begin_;
    const size_t end = next_end_;
    const size_t nul = next_nul_;
    const char saved = saved_byte_;
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (kWide) {
      // Read before the bytes around the piece are stored, which a read
      // of them just after would wait for.
      HeadAt(base + begin, saved, head);
    }
#endif
    base[begin] = saved;
    // 0 or past the next NUL: not known to be a usual piece.
    if (end - 1 >= nul) [[unlikely]] {
      const std::string_view piece = NextAny();
#if defined(__x86_64__) || defined(__i386__)
      if constexpr (kWide) {
        if (piece.data() != nullptr) {
          HeadAt(piece.data(), piece.data()[0], head);
        }
      }
#endif
      return piece;
    }
    next_end_ = LineEndFrom<kWide>(base, end);
    HandOut(base, end);
    return std::string_view(base + begin, end - begin);
  }
  /// NextInline for a caller that takes no head.
  std::string_view NextInline() {
    return NextInline<false>(nullptr);
  }

  /// The bytes read and not yet handed out, up to the next NUL: whole lines
  /// that a caller may take itself (with Skip) before asking for the next
  /// piece. The 64 bytes after the view can be read.
  std::string_view Ready();
  /// Passes over `bytes` bytes of Ready(), which must end with a LF.
  void Skip(size_t bytes) {
    begin_ += bytes;
    saved_byte_ = base_[begin_];
    next_end_ = 0;
  }

  /// The errno of a read error, or 0.
  int Error() const {
    return error_;
  }

 private:
  // A line end is searched for in the 64 bytes from a position.
  static constexpr size_t kWindow = 64;
  // Bytes behind the data that a scanner may read (zeroed).
  static constexpr size_t kOverRead = 64;

  // A bit for each LF of the 64 bytes at `p`.
  template <bool kWide>
  [[gnu::always_inline]] static uint64_t LineEnds(const char* p) {
#if defined(__x86_64__) || defined(__i386__)
    if constexpr (kWide) {
      return LineEnds32(p) | uint64_t{LineEnds32(p + 32)} << 32;
    } else
#endif
    {
      return LineEnds16(p);
    }
  }
  // LineEnds sixteen bytes at a time where the processor has SSE2.
  static uint64_t LineEnds16(const char* p) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    auto bits = [&](int k) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p) + k);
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
#if defined(__x86_64__) || defined(__i386__)
  // A bit for each LF of the 32 bytes at `p`.
  [[gnu::target("avx2")]] static unsigned LineEnds32(const char* p) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n'))));
  }
#endif
#if defined(__x86_64__) || defined(__i386__)
  // Puts the 32 bytes at `p`, with `first` as the first, in `head`.
  [[gnu::target("avx2")]] static void HeadAt(const char* p, char first,
                                             PieceHead* head) {
    const __m256i bytes =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    *head = _mm256_insert_epi8(bytes, first, 0);
  }
#endif
  // The end of the line that begins at `from`, the byte after its LF, when
  // its LF lies in the 128 bytes from `from`, and else 0. The bytes
  // searched lie before the next NUL or in the zeroed ones after those
  // read, and none of them is a NUL of the reader's own. The end may lie
  // past the next NUL (see next_end_).
  template <bool kWide>
  [[gnu::always_inline]] size_t LineEndFrom(const char* base,
                                            size_t from) const {
    uint64_t ends = LineEnds<kWide>(base + from);
    if (ends == 0) [[unlikely]] {
      from += kWindow;
      if (from >= next_nul_) {
        return 0;
      }
      ends = LineEnds<kWide>(base + from);
      if (ends == 0) {
        return 0;
      }
    }
    return from + static_cast<unsigned>(__builtin_ctzll(ends)) + 1;
  }
  // Next for any piece, by NextPiece.
  std::string_view NextAny();
  // Next for any piece: a line that holds a NUL, is longer than 128 bytes
  // or is the last of the block. Finds the end of the piece after it.
  bool NextPiece(std::string_view* piece);
  // Moves begin_ to `end`, the byte after a piece handed out, and puts a NUL
  // there until the next call.
  void HandOut(char* base, size_t end) {
    begin_ = end;
    saved_byte_ = base[end];
    base[end] = '\0';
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
  // The end of the piece at begin_ when it is a usual one, a line that
  // ends in the 128 bytes from begin_ and at or before next_nul_; past
  // next_nul_ or 0 when not.
  size_t next_end_ = 0;
  KeptLine* kept_ = nullptr;  // a line that may refer to a piece, or none
};

}  // namespace qvx
