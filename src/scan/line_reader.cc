#include "scan/line_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvx {

namespace {
// Room after the data for an appended LF and a NUL.
constexpr size_t kSlack = 2;

// The first LF of text[0, n), or null; reads up to 15 bytes past n, which
// the block leaves room for.
inline char* FindLineEnd(char* text, size_t n) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (size_t i = 0; i < n; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    if (mask != 0) {
      size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      return at < n ? text + at : nullptr;
    }
  }
  return nullptr;
#else
  return n > 0 ? static_cast<char*>(std::memchr(text, '\n', n)) : nullptr;
#endif
}
}  // namespace

LineReader::LineReader(int fd, size_t block_size)
    : fd_(fd),
      buffer_(
          new char[block_size + 2 * kPieceSize + 2 * kSlack + 2 + kOverRead]),
      capacity_(block_size + 2 * kPieceSize + 2 * kSlack + 2) {
}

size_t LineReader::BlockSizeForFile(int fd) {
  struct stat status;
  bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  return BlockSizeFor(regular ? static_cast<long>(status.st_size) : 0);
}

size_t LineReader::BlockSizeFor(long file_size) {
  if (file_size <= 0 || file_size >= static_cast<long>(kLargeBlock)) {
    return kLargeBlock;
  }
  // One read takes the whole file and the next one sees its end.
  return static_cast<size_t>(file_size) + 1;
}

void LineReader::Fill() {
  char* base = buffer_.get();
  if (begin_ > 0) {
    std::memmove(base, base + begin_, raw_end_ - begin_);
    ready_end_ -= begin_;
    raw_end_ -= begin_;
    begin_ = 0;
  }
  size_t room = capacity_ - raw_end_ - kSlack;
  ssize_t n;
  do {
    n = ::read(fd_, base + raw_end_, room);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error_ = errno;
    eof_ = true;
  } else if (n == 0) {
    eof_ = true;
  } else {
    raw_end_ += static_cast<size_t>(n);
  }
  Convert();
  // What a scanner reads past a piece is defined, and no NUL is searched
  // for in a piece before the first one of the block.
  std::memset(base + raw_end_, 0, kOverRead);
  FindNul();
}

void LineReader::FindNul() {
  char* base = buffer_.get();
  const void* nul = std::memchr(base + begin_, '\0', ready_end_ - begin_);
  next_nul_ = nul ? static_cast<size_t>(static_cast<const char*>(nul) - base)
                  : ready_end_;
}

// Folds CR LF pairs in [ready_end_, raw_end_). A CR that is the last byte
// read is held back until the next block shows what follows it.
void LineReader::Convert() {
  char* base = buffer_.get();
  char* r = base + ready_end_;
  char* end = base + raw_end_;
  char* w = r;
  while (r < end) {
    char* cr = static_cast<char*>(std::memchr(r, '\r', end - r));
    if (cr == nullptr) {
      if (w != r) {
        std::memmove(w, r, end - r);
      }
      w += end - r;
      r = end;
      break;
    }
    if (w != r) {
      std::memmove(w, r, cr - r);
    }
    w += cr - r;
    r = cr;
    if (r + 1 < end) {
      if (r[1] == '\n') {
        ++r;  // drop the CR; the LF is copied with the next run
      } else {
        *w++ = *r++;
      }
    } else if (eof_) {
      *w++ = *r++;
    } else {
      break;
    }
  }
  ready_end_ = static_cast<size_t>(w - base);
  size_t held = static_cast<size_t>(end - r);
  if (w != r) {
    std::memmove(w, r, held);
  }
  raw_end_ = ready_end_ + held;
}

std::string_view LineReader::Ready() {
  char* base = buffer_.get();
  if (saved_) {
    base[saved_at_] = saved_byte_;
    saved_ = false;
  }
  size_t end = next_nul_ > begin_ ? next_nul_ : begin_;
  return std::string_view(base + begin_, end - begin_);
}

bool LineReader::Next(std::string_view* piece) {
  char* base = buffer_.get();
  if (saved_) {
    base[saved_at_] = saved_byte_;
    saved_ = false;
  }
  for (;;) {
    size_t avail = ready_end_ - begin_;
    size_t window = avail < kPieceSize ? avail : kPieceSize;
    char* start = base + begin_;
    char* lf = FindLineEnd(start, window);
    size_t length;
    if (lf != nullptr) {
      length = static_cast<size_t>(lf - start) + 1;
    } else if (avail > kPieceSize) {
      length = kPieceSize;
    } else if (!eof_) {
      Fill();
      base = buffer_.get();
      continue;
    } else {
      if (avail == 0) {
        return false;
      }
      // The last line has no line end: it is read as if it had one.
      start[avail] = '\n';
      start[avail + 1] = '\0';
      begin_ = ready_end_;
      const void* nul = std::memchr(start, '\0', avail + 2);
      *piece = std::string_view(
          start, static_cast<size_t>(static_cast<const char*>(nul) - start));
      return true;
    }
    size_t piece_begin = begin_;
    begin_ += length;
    if (next_nul_ >= begin_) {
      *piece = std::string_view(start, length);
    } else {
      *piece = std::string_view(start, next_nul_ - piece_begin);
      FindNul();
    }
    saved_at_ = begin_;
    saved_byte_ = base[begin_];
    saved_ = true;
    base[begin_] = '\0';
    return true;
  }
}

}  // namespace qvx
