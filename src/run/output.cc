#include "run/output.h"

#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "run/format.h"

namespace qvx {

bool Sink::WriteAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      failed_ = true;
      error_ = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    written_ += static_cast<size_t>(n);
  }
  return true;
}

void Sink::FlushPages() {
  const size_t keep = (written_ + length_) % kPage;
  if (!WriteAll(buffer_.get(), length_ - keep)) {
    length_ = 0;
    return;
  }
  std::memmove(buffer_.get(), buffer_.get() + length_ - keep, keep);
  length_ = keep;
}

bool Sink::Flush() {
  if (fd_ < 0 || failed_) {
    return !failed_;
  }
  bool written = WriteAll(buffer_.get(), length_);
  length_ = 0;
  return written;
}

void Sink::WriteThrough(std::string_view text) {
  // The held text is topped up to a page boundary and written, then the
  // whole pages of the rest; the bytes after them are held.
  const size_t top =
      std::min((kPage - (written_ + length_) % kPage) % kPage, text.size());
  // (An empty sink has no room to point to, even for no bytes.)
  if (top > 0) {
    std::memcpy(Room(top), text.data(), top);
    length_ += top;
  }
  text.remove_prefix(top);
  const size_t tail = text.size() % kPage;
  if (!Flush() || !WriteAll(text.data(), text.size() - tail)) {
    return;
  }
  if (tail > 0) {
    std::memcpy(Room(tail), text.data() + text.size() - tail, tail);
  }
  length_ = tail;
}

char* Sink::Grow(size_t count) {
  // A file sink is flushed before it holds kFlushSize bytes, so its first
  // room serves every later line but one longer than kFlushSize. The new
  // room is not cleared: only what is written into it is read.
  constexpr size_t kFirstRoom = 256;
  size_t room = std::max(
      {length_ + count, 2 * size_, fd_ >= 0 ? 2 * kFlushSize : kFirstRoom});
  auto grown = std::make_unique_for_overwrite<char[]>(room);
  // The bytes written behind the held text but not yet taken into it are
  // kept with it.
  if (size_ > 0) {
    std::memcpy(grown.get(), buffer_.get(), size_);
  }
  buffer_ = std::move(grown);
  size_ = room;
  return buffer_.get() + length_;
}

size_t FormatFixed(double value, int precision, char* out) {
  if (format::FitsScaledFixed(value)) {
    switch (precision) {
      case 0:
        return static_cast<size_t>(format::PutScaledFixed<0>(value, out) - out);
      case 1:
        return static_cast<size_t>(format::PutScaledFixed<1>(value, out) - out);
      case 2:
        return static_cast<size_t>(format::PutScaledFixed<2>(value, out) - out);
      case 3:
        return static_cast<size_t>(format::PutScaledFixed<3>(value, out) - out);
      default:
        break;
    }
  }
  if (precision > 9 || precision < 0) {
    return 0;
  }
  char conversion[8] = "%.0f";
  conversion[2] = static_cast<char>('0' + precision);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int written = std::snprintf(out, kFixedSize, conversion, value);
#pragma GCC diagnostic pop
  return written < 0 || static_cast<size_t>(written) >= kFixedSize
             ? 0
             : static_cast<size_t>(written);
}

namespace {

using format::Cursor;
using format::kStartRoom;
using format::Piece;
using format::PutChar;
using format::PutFixed;
using format::PutInteger;
using format::PutSigned;
using format::PutString;
using format::ReadPiece;

// Reads the pieces of `format` onto `pieces`; false when vsnprintf is to
// format it.
bool ReadPieces(const char* format, std::vector<Piece>* pieces) {
  Piece piece;
  do {
    if (!ReadPiece(&format, &piece)) {
      return false;
    }
    pieces->push_back(piece);
  } while (piece.conversion != '\0');
  return true;
}

// Writes the pieces into the sink. Returns false, with the sink as it was,
// for an argument that vsnprintf is to format: a null %s, or a %f longer
// than FormatFixed writes.
bool PutPieces(Sink* sink, const Piece* piece, va_list* args) {
  Cursor out(sink);
  for (;; ++piece) {
    out.Copy(piece->text, piece->length);
    switch (piece->conversion) {
      case '\0':
        out.Commit();
        return true;
      case '%':
        break;
      case 's': {
        long precision = piece->precision;
        if (piece->star_precision) {
          precision = va_arg(*args, int);
        }
        if (!PutString(&out, va_arg(*args, const char*), precision,
                       piece->width, piece->left)) {
          return false;
        }
        break;
      }
      case 'd':
        PutSigned(&out,
                  piece->is_long ? va_arg(*args, long) : va_arg(*args, int),
                  piece->width, piece->left);
        break;
      case 'u': {
        unsigned long value = piece->is_long ? va_arg(*args, unsigned long)
                                             : va_arg(*args, unsigned int);
        PutInteger(&out, value, false, piece->width, piece->left);
        break;
      }
      case 'c':
        PutChar(&out, static_cast<char>(va_arg(*args, int)), piece->width,
                piece->left);
        break;
      default:  // 'f'
        if (!PutFixed(&out, va_arg(*args, double), piece->precision,
                      piece->width, piece->left)) {
          return false;
        }
        break;
    }
  }
}

// The read-only memory of the program, where its string literals stand.
// What stands there cannot change, so a format found there is known by its
// address. (Only the executable's own: a library may be unloaded, and its
// formats are read each time.)
class ProgramConstants {
 public:
  ProgramConstants() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
          auto* self = static_cast<ProgramConstants*>(data);
          for (int k = 0; k < info->dlpi_phnum; ++k) {
            const ElfW(Phdr)& header = info->dlpi_phdr[k];
            if (header.p_type == PT_LOAD && (header.p_flags & PF_W) == 0 &&
                self->count_ < kMaxRanges) {
              uintptr_t begin = info->dlpi_addr + header.p_vaddr;
              self->ranges_[self->count_++] = {begin, begin + header.p_memsz};
            }
          }
          return 1;  // the program is listed first; the libraries may go
        },
        this);
  }
  bool Holds(const char* text) const {
    auto address = reinterpret_cast<uintptr_t>(text);
    for (int k = 0; k < count_; ++k) {
      if (address >= ranges_[k].first && address < ranges_[k].second) {
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr int kMaxRanges = 8;
  std::pair<uintptr_t, uintptr_t> ranges_[kMaxRanges];
  int count_ = 0;
};

}  // namespace

// The pieces of the formats a sink has printed, found by the format's
// address. A format elsewhere than in the program's constants, or one met
// once the table is full, is read anew each time.
class FormatCache {
 public:
  // The pieces of `format`, or nullptr when vsnprintf is to format it. They
  // are valid until the next call.
  const Piece* Find(const char* format) {
    // Only addresses in the program's constants are entered, so a format
    // found in the table is the text it was read from.
    size_t slot = Hash(format);
    while (slots_[slot].format != nullptr) {
      if (slots_[slot].format == format) {
        int first = slots_[slot].first;
        return first < 0 ? nullptr : &pieces_[static_cast<size_t>(first)];
      }
      slot = (slot + 1) % kSlots;
    }
    return Enter(format, slot);
  }

 private:
  // Reads a format not found in the table, and enters it at the free
  // `slot` when it stands in the program's constants and there is room.
  [[gnu::noinline]] const Piece* Enter(const char* format, size_t slot) {
    const Piece* pieces = Read(format);
    static const ProgramConstants constants;
    if (used_ < kSlots / 2 && constants.Holds(format)) {
      ++used_;
      slots_[slot].format = format;
      slots_[slot].first = pieces == nullptr ? -1 : static_cast<int>(kept_);
      kept_ = pieces_.size();
    }
    return pieces;
  }

  static constexpr size_t kSlots = 1024;
  static size_t Hash(const char* format) {
    auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(format));
    return static_cast<size_t>((address * 0x9E3779B97F4A7C15ULL) >> 54);
  }
  // Reads `format` onto the end of the pieces, after dropping those of a
  // format read before but not kept.
  const Piece* Read(const char* format) {
    pieces_.resize(kept_);
    if (!ReadPieces(format, &pieces_)) {
      pieces_.resize(kept_);
      return nullptr;
    }
    return &pieces_[kept_];
  }

  struct Slot {
    const char* format = nullptr;
    int first = 0;  // index into pieces_, -1 for vsnprintf
  };
  std::array<Slot, kSlots> slots_;
  size_t used_ = 0;
  std::vector<Piece> pieces_;
  size_t kept_ = 0;  // the pieces of the formats in the table
};

Sink::Sink(int fd) : fd_(fd) {
}

Sink::Sink() = default;

Sink::~Sink() {
  Flush();
}

void FormatCacheDeleter::operator()(FormatCache* formats) const {
  delete formats;
}

FormatTable NewFormatTable() {
  return FormatTable(new FormatCache);
}

FormatCache& Sink::Formats() {
  if (lent_ != nullptr) {
    return *lent_;
  }
  if (formats_ == nullptr) {
    formats_ = NewFormatTable();
  }
  return *formats_;
}

void VEmit(Sink& sink, const char* format, va_list args) {
  if (sink.Failed()) {
    return;
  }
  const Piece* pieces = sink.Formats().Find(format);
  if (pieces != nullptr) {
    va_list fast;
    va_copy(fast, args);
    bool done = PutPieces(&sink, pieces, &fast);
    va_end(fast);
    if (done) {
      return;
    }
  }
  // vsnprintf writes behind the held text too; a second pass is made when
  // the first did not have room.
  va_list again;
  va_copy(again, args);
  char* room = sink.Room(kStartRoom);
  size_t spare = sink.Spare();
  int n = std::vsnprintf(room, spare, format, args);
  if (n >= 0) {
    auto length = static_cast<size_t>(n);
    if (length >= spare) {
      room = sink.Room(length + 1);
      std::vsnprintf(room, length + 1, format, again);
    }
    sink.Commit(room + length);
  }
  va_end(again);
}

void Emit(Sink& sink, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VEmit(sink, format, args);
  va_end(args);
}

void EmitUnchecked(Sink& sink, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VEmit(sink, format, args);
  va_end(args);
}

}  // namespace qvx
