#include "scan/line_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "scan/scan_ops.h"

namespace qvx {

namespace {
// Room after the data for an appended LF and a NUL.
constexpr size_t kSlack = 2;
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

void LineReader::RestoreSaved() {
  if (saved_) {
    buffer_[saved_at_] = saved_byte_;
    saved_ = false;
  }
}

std::string_view LineReader::Ready() {
  RestoreSaved();
  char* base = buffer_.get();
  size_t end = next_nul_ > begin_ ? next_nul_ : begin_;
  return std::string_view(base + begin_, end - begin_);
}

bool LineReader::Next(std::string_view* piece) {
  RestoreSaved();
  char* base = buffer_.get();
  for (;;) {
    size_t avail = ready_end_ - begin_;
    size_t window = avail < kPieceSize ? avail : kPieceSize;
    char* start = base + begin_;
    // The block leaves room for reading past the window. The first byte,
    // just put back, is tested alone: a wide read over a byte just written
    // waits for the write to land.
    long at = window > 0 && start[0] == '\n'
                  ? 0
                  : FindFirstOf(start, 1, static_cast<long>(window), '\n', '\n',
                                '\n');
    char* lf = at < static_cast<long>(window) ? start + at : nullptr;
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
