#include "run/output.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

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

void VEmit(Sink& sink, const char* format, va_list args) {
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
