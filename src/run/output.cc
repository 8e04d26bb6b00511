#include "run/output.h"

#include <unistd.h>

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
  size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      failed_ = true;
      error_ = errno;
      buffer_.clear();
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  buffer_.clear();
  return true;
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

// Formats what the reports use, appending to `out`: %s, %d, %ld, %u, %lu,
// %c and %% with the '-' flag and a width, a precision for %s, and %f
// conversions. Returns false for any other format, which then goes through
// vsnprintf whole; the bytes are the same either way.
bool FastFormat(std::string& out, const char* format, va_list args) {
  auto put = [&](const char* text, size_t length) {
    out.append(text, length);
    return true;
  };
  auto blanks = [&](size_t count) {
    out.append(count, ' ');
    return true;
  };
  const char* p = format;
  while (*p != '\0') {
    const char* percent = std::strchr(p, '%');
    if (percent == nullptr) {
      return put(p, std::strlen(p));
    }
    if (!put(p, static_cast<size_t>(percent - p))) {
      return false;
    }
    p = percent + 1;
    if (*p == '%') {
      ++p;
      if (!put("%", 1)) {
        return false;
      }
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
    char conversion = *p++;
    char digits[kFixedSize];
    const char* text = digits;
    size_t length = 0;
    switch (conversion) {
      case 's': {
        text = va_arg(args, const char*);
        if (text == nullptr || is_long) {
          return false;
        }
        length = precision >= 0 ? strnlen(text, static_cast<size_t>(precision))
                                : std::strlen(text);
        break;
      }
      case 'd':
      case 'u': {
        if (precision >= 0) {
          return false;
        }
        bool negative = false;
        unsigned long magnitude;
        if (conversion == 'd') {
          long value = is_long ? va_arg(args, long) : va_arg(args, int);
          negative = value < 0;
          magnitude = negative ? 0UL - static_cast<unsigned long>(value)
                               : static_cast<unsigned long>(value);
        } else {
          magnitude = is_long ? va_arg(args, unsigned long)
                              : va_arg(args, unsigned int);
        }
        char* end = digits + sizeof digits;
        char* q = end;
        do {
          *--q = static_cast<char>('0' + magnitude % 10);
          magnitude /= 10;
        } while (magnitude != 0);
        if (negative) {
          *--q = '-';
        }
        text = q;
        length = static_cast<size_t>(end - q);
        break;
      }
      case 'c':
        if (precision >= 0 || is_long) {
          return false;
        }
        digits[0] = static_cast<char>(va_arg(args, int));
        length = 1;
        break;
      case 'f': {
        if (is_long || precision > 9) {
          return false;
        }
        length = FormatFixed(va_arg(args, double),
                             precision < 0 ? 6 : static_cast<int>(precision),
                             digits);
        if (length == 0) {
          return false;
        }
        break;
      }
      default:
        return false;
    }
    size_t fill = width > length ? width - length : 0;
    if ((!left && !blanks(fill)) || !put(text, length) ||
        (left && !blanks(fill))) {
      return false;
    }
  }
  return true;
}

}  // namespace

void VEmit(Sink& sink, const char* format, va_list args) {
  if (sink.Failed()) {
    return;
  }
  // Formatted straight into the sink's buffer; what a format that is handed
  // over to vsnprintf left there is taken back.
  std::string& buffer = sink.Buffer();
  const size_t mark = buffer.size();
  va_list fast;
  va_copy(fast, args);
  bool done = FastFormat(buffer, format, fast);
  va_end(fast);
  if (done) {
    sink.Appended();
    return;
  }
  buffer.resize(mark);
  char small[1024];
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(small, sizeof small, format, args);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    sink.Write(std::string_view(small, static_cast<size_t>(n)));
  } else if (n >= 0) {
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    big.pop_back();
    sink.Write(big);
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
