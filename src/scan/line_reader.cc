#include "scan/line_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qvx {

namespace {
// Room after the data for an appended LF and a NUL.
constexpr size_t kSlack = 2;
}  // namespace

LineReader::LineReader(int fd, size_t block_size, long file_size)
    : fd_(fd),
      // Room to align the data, the data and the room behind it.
      buffer_(new char[kWindow - 1 + block_size + 2 * kPieceSize + 2 * kSlack +
                       2 + kOverRead]),
      base_(buffer_.get() +
            (-reinterpret_cast<uintptr_t>(buffer_.get()) & (kWindow - 1))),
      capacity_(block_size + 2 * kPieceSize + 2 * kSlack + 2),
      file_size_(file_size) {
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
  // One read takes the whole file; a reader that is given the size knows
  // from it that the file has ended.
  return static_cast<size_t>(file_size) + 1;
}

void LineReader::Fill() {
  Release();
  next_end_ = 0;
  char* base = base_;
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
    read_total_ += n;
    if (read_total_ == file_size_ && static_cast<size_t>(n) < room) {
      eof_ = true;
    }
  }
  Convert();
  // What a scanner reads past a piece is defined, and no NUL is searched
  // for in a piece before the first one of the block.
  std::memset(base + raw_end_, 0, kOverRead);
  FindNul();
  saved_byte_ = base[begin_];
}

void LineReader::FindNul() {
  // The zeroed bytes after those read end the search.
  const size_t nul = begin_ + std::strlen(base_ + begin_);
  next_nul_ = nul < ready_end_ ? nul : ready_end_;
}

// Folds CR LF pairs in [ready_end_, raw_end_). A CR that is the last byte
// read is held back until the next block shows what follows it.
void LineReader::Convert() {
  char* base = base_;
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
  RestoreSaved();
  char* base = base_;
  size_t end = next_nul_ > begin_ ? next_nul_ : begin_;
  return std::string_view(base + begin_, end - begin_);
}

// Out of line, for the callers that take some pieces themselves (see
// Ready): it saves them the registers NextInline would hold.
bool LineReader::Next(std::string_view* piece) {
  const std::string_view next = NextInline();
  if (next.data() == nullptr) {
    return false;
  }
  *piece = next;
  return true;
}

std::string_view LineReader::NextAny() {
  std::string_view piece;
  return NextPiece(&piece) ? piece : std::string_view();
}

// Out of line, so that NextAny saves no registers.
[[gnu::noinline]] bool LineReader::NextPiece(std::string_view* piece) {
  char* base = base_;
  for (;;) {
    const size_t avail = ready_end_ - begin_;
    if (avail == 0) {
      if (eof_) {
        return false;
      }
      Fill();
      base = base_;
      continue;
    }
    const size_t limit = begin_ + (avail < kPieceSize ? avail : kPieceSize);
    char* const start = base + begin_;
    const void* found = std::memchr(start, '\n', limit - begin_);
    const size_t lf =
        found == nullptr
            ? limit
            : begin_ +
                  static_cast<size_t>(static_cast<const char*>(found) - start);
    size_t end;
    if (lf < limit) {
      end = lf + 1;
    } else if (avail > kPieceSize) {
      end = begin_ + kPieceSize;
    } else if (!eof_) {
      Fill();
      base = base_;
      continue;
    } else {
      // The last line has no line end: it is read as if it had one.
      start[avail] = '\n';
      start[avail + 1] = '\0';
      begin_ = ready_end_;
      saved_byte_ = '\n';  // the LF just written, on which begin_ stands
      next_end_ = 0;
      const void* nul = std::memchr(start, '\0', avail + 2);
      *piece = std::string_view(
          start, static_cast<size_t>(static_cast<const char*>(nul) - start));
      return true;
    }
    if (next_nul_ >= end) {
      *piece = std::string_view(base + begin_, end - begin_);
    } else {
      *piece = std::string_view(base + begin_, next_nul_ - begin_);
      begin_ = end;
      FindNul();
    }
    next_end_ = LineEndFrom<false>(base, end);
    HandOut(base, end);
    return true;
  }
}

}  // namespace qvx
