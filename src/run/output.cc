#include "run/output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qvx {

bool Sink::Flush() {
  if (fd_ < 0 || failed_) {
    return !failed_;
  }
  const char* data = buffer_.data();
  size_t left = length_;
  while (left > 0) {
    ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      failed_ = true;
      error_ = errno;
      length_ = 0;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  length_ = 0;
  return true;
}

char* Sink::Grow(size_t count) {
  // A file sink is flushed before it holds kFlushSize bytes, so its first
  // room serves every later line but one longer than kFlushSize.
  constexpr size_t kFirstRoom = 256;
  size_t room =
      std::max({length_ + count, 2 * buffer_.size(), buffer_.capacity(),
                fd_ >= 0 ? 2 * kFlushSize : kFirstRoom});
  buffer_.resize(room);
  return buffer_.data() + length_;
}

size_t FormatFixed(double value, int precision, char* out) {
  // Scaled by at most 10^3, a double's 53 bits stay exact in the 64 bits of
  // an x87 extended value, so the rounding is decided on the exact value,
  // ties to even, as printf decides it.
  if constexpr (std::numeric_limits<long double>::digits >= 64) {
    static constexpr long kScale[] = {1, 10, 100, 1000};
    if (precision >= 0 && precision <= 3 && std::isfinite(value) &&
        std::fabs(value) < 1e15) {
      const long scale = kScale[precision];
      long double scaled = std::fabs(static_cast<long double>(value)) * scale;
      long double whole = std::floor(scaled);
      long double fraction = scaled - whole;
      auto units = static_cast<unsigned long>(whole);
      if (fraction > 0.5L || (fraction == 0.5L && (units & 1) != 0)) {
        ++units;
      }
      char digits[32];
      char* end = digits + sizeof digits;
      char* q = end;
      for (int k = 0; k < precision; ++k) {
        *--q = static_cast<char>('0' + units % 10);
        units /= 10;
      }
      if (precision > 0) {
        *--q = '.';
      }
      do {
        *--q = static_cast<char>('0' + units % 10);
        units /= 10;
      } while (units != 0);
      if (std::signbit(value)) {
        *--q = '-';
      }
      size_t length = static_cast<size_t>(end - q);
      std::memcpy(out, q, length);
      return length;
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

// The room a formatter asks for first, enough for most report lines.
constexpr size_t kStartRoom = 256;

// Writes into the room behind a sink's held text. Nothing is held until
// Commit(), so a format given up on halfway leaves the sink as it was.
class Cursor {
 public:
  explicit Cursor(Sink* sink) : sink_(sink) {
    start_ = pos_ = sink->Room(kStartRoom);
    limit_ = start_ + sink->Spare();
  }
  // Where to write `count` more bytes.
  char* Need(size_t count) {
    if (static_cast<size_t>(limit_ - pos_) < count) {
      Grow(count);
    }
    return pos_;
  }
  // Ends what was written at `end`, a pointer from Need().
  void Advance(char* end) { pos_ = end; }
  void Copy(const char* text, size_t length) {
    std::memcpy(Need(length), text, length);
    pos_ += length;
  }
  void Commit() { sink_->Commit(pos_); }

 private:
  void Grow(size_t count) {
    size_t written = static_cast<size_t>(pos_ - start_);
    start_ = sink_->Room(written + count);
    pos_ = start_ + written;
    limit_ = start_ + sink_->Spare();
  }

  Sink* sink_;
  char* start_;  // the end of the sink's held text
  char* pos_;    // the end of what was written behind it
  char* limit_;  // the end of the room
};

// A run of blanks is written as one 16-byte store when it is that short;
// what lies beyond the run is written over or left outside the text.
constexpr size_t kBlankRun = 16;
constexpr char kBlanks[kBlankRun + 1] = "                ";

char* PutBlanks(char* out, size_t count) {
  if (count <= kBlankRun) {
    std::memcpy(out, kBlanks, kBlankRun);
  } else {
    std::memset(out, ' ', count);
  }
  return out + count;
}

// Writes `text` padded with blanks to `width`, on the left unless `left`.
void PutField(Cursor* out, const char* text, size_t length, size_t width,
              bool left) {
  size_t fill = width > length ? width - length : 0;
  char* q = out->Need(length + std::max(fill, kBlankRun));
  if (!left) {
    q = PutBlanks(q, fill);
  }
  std::memcpy(q, text, length);
  q += length;
  if (left) {
    q = PutBlanks(q, fill);
  }
  out->Advance(q);
}

size_t DigitCount(unsigned long value) {
  static constexpr unsigned long kPowers[] = {1UL,
                                              10UL,
                                              100UL,
                                              1000UL,
                                              10000UL,
                                              100000UL,
                                              1000000UL,
                                              10000000UL,
                                              100000000UL,
                                              1000000000UL,
                                              10000000000UL,
                                              100000000000UL,
                                              1000000000000UL,
                                              10000000000000UL,
                                              100000000000000UL,
                                              1000000000000000UL,
                                              10000000000000000UL,
                                              100000000000000000UL,
                                              1000000000000000000UL,
                                              10000000000000000000UL};
  if (value < 10) {
    return 1;
  }
  // 1233 / 4096 is just above log10(2), so `guess` is the count of digits
  // or one more.
  auto bits = static_cast<size_t>(64 - __builtin_clzl(value));
  size_t guess = (bits * 1233) >> 12;
  return guess + (value >= kPowers[guess] ? 1 : 0);
}

// Writes the decimal digits of `value` so that they end at `end`.
void PutDigits(char* end, unsigned long value) {
  static constexpr char kPairs[] =
      "0001020304050607080910111213141516171819"
      "2021222324252627282930313233343536373839"
      "4041424344454647484950515253545556575859"
      "6061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, kPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    std::memcpy(end - 2, kPairs + 2 * value, 2);
  } else {
    end[-1] = static_cast<char>('0' + value);
  }
}

void PutInteger(Cursor* out, unsigned long magnitude, bool negative,
                size_t width, bool left) {
  size_t digits = DigitCount(magnitude);
  size_t length = digits + (negative ? 1 : 0);
  size_t fill = width > length ? width - length : 0;
  char* q = out->Need(length + std::max(fill, kBlankRun));
  if (!left) {
    q = PutBlanks(q, fill);
  }
  if (negative) {
    *q++ = '-';
  }
  q += digits;
  PutDigits(q, magnitude);
  if (left) {
    q = PutBlanks(q, fill);
  }
  out->Advance(q);
}

// Formats what the reports use into the sink: %s, %d, %ld, %u, %lu, %c and
// %% with the '-' flag and a width, a precision for %s, and %f conversions.
// Returns false, with the sink as it was, for any other format, which then
// goes through vsnprintf whole; the bytes are the same either way.
bool FastFormat(Sink* sink, const char* format, va_list args) {
  Cursor out(sink);
  const char* p = format;
  for (;;) {
    if (*p != '%') {
      const char* percent = strchrnul(p, '%');
      out.Copy(p, static_cast<size_t>(percent - p));
      p = percent;
      if (*p == '\0') {
        break;
      }
    }
    ++p;
    if (*p == '%') {
      ++p;
      out.Copy("%", 1);
      continue;
    }
    bool left = false;
    if (*p == '-') {
      left = true;
      ++p;
    }
    if (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0' ||
        *p == '*') {
      return false;
    }
    size_t width = 0;
    while (*p >= '0' && *p <= '9') {
      width = width * 10 + static_cast<size_t>(*p++ - '0');
      if (width > 1000) {
        return false;
      }
    }
    long precision = -1;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        precision = va_arg(args, int);
        ++p;
      } else {
        precision = 0;
        while (*p >= '0' && *p <= '9') {
          precision = precision * 10 + (*p++ - '0');
          if (precision > 1000) {
            return false;
          }
        }
      }
    }
    bool is_long = false;
    if (*p == 'l') {
      is_long = true;
      ++p;
    }
    switch (*p++) {
      case 's': {
        const char* text = va_arg(args, const char*);
        if (text == nullptr || is_long) {
          return false;
        }
        size_t length = precision >= 0
                            ? strnlen(text, static_cast<size_t>(precision))
                            : std::strlen(text);
        PutField(&out, text, length, width, left);
        break;
      }
      case 'd': {
        if (precision >= 0) {
          return false;
        }
        long value = is_long ? va_arg(args, long) : va_arg(args, int);
        bool negative = value < 0;
        unsigned long magnitude = static_cast<unsigned long>(value);
        PutInteger(&out, negative ? 0UL - magnitude : magnitude, negative,
                   width, left);
        break;
      }
      case 'u': {
        if (precision >= 0) {
          return false;
        }
        unsigned long value =
            is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned int);
        PutInteger(&out, value, false, width, left);
        break;
      }
      case 'c': {
        if (precision >= 0 || is_long) {
          return false;
        }
        char c = static_cast<char>(va_arg(args, int));
        PutField(&out, &c, 1, width, left);
        break;
      }
      case 'f': {
        if (is_long || precision > 9) {
          return false;
        }
        char digits[kFixedSize];
        size_t length = FormatFixed(
            va_arg(args, double),
            precision < 0 ? 6 : static_cast<int>(precision), digits);
        if (length == 0) {
          return false;
        }
        PutField(&out, digits, length, width, left);
        break;
      }
      default:
        return false;
    }
  }
  out.Commit();
  return true;
}

}  // namespace

void VEmit(Sink& sink, const char* format, va_list args) {
  if (sink.Failed()) {
    return;
  }
  va_list fast;
  va_copy(fast, args);
  bool done = FastFormat(&sink, format, fast);
  va_end(fast);
  if (done) {
    return;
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

}  // namespace qvx
