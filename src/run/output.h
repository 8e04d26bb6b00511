#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

namespace qvx {

/// A buffered output: either a file descriptor or a string held in memory
/// (tests). After the first failed write it keeps the error and drops
/// everything written afterwards.
class Sink {
 public:
  /// A sink that writes to `fd`, buffering up to `kFlushSize` bytes.
  explicit Sink(int fd) : fd_(fd) {}
  /// A sink that collects everything in memory; see `Text()`.
  Sink() = default;
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink() { Flush(); }

  /// Appends `text`; flushes when the buffer is full.
  void Write(std::string_view text) {
    if (failed_) {
      return;
    }
    buffer_.append(text);
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) {
      Flush();
    }
  }
  void Put(char c) {
    if (failed_) {
      return;
    }
    buffer_.push_back(c);
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) {
      Flush();
    }
  }
  /// The buffer, for a formatter to append to directly; Appended() after.
  std::string& Buffer() { return buffer_; }
  /// Flushes when what was appended to Buffer() filled it.
  void Appended() {
    if (fd_ >= 0 && buffer_.size() >= kFlushSize) {
      Flush();
    }
  }
  /// Writes the buffer to the descriptor. Returns false once a write failed.
  bool Flush();
  /// True once a write or flush has failed.
  bool Failed() const { return failed_; }
  /// The errno of the first failure.
  int Error() const { return error_; }
  /// What a memory sink has collected (the unflushed tail for a file sink).
  const std::string& Text() const { return buffer_; }
  /// Forgets what a memory sink has collected.
  void Clear() { buffer_.clear(); }
  /// Moves what a memory sink collected out of it.
  std::string Take() { return std::move(buffer_); }

 private:
  static constexpr size_t kFlushSize = 1 << 16;
  int fd_ = -1;
  std::string buffer_;
  bool failed_ = false;
  int error_ = 0;
};

/// Writes `value` as printf's "%.<precision>f" does (precision 0 to 9) into
/// `out`, which has room for kFixedSize bytes; returns the length, or 0
/// when it does not fit.
inline constexpr size_t kFixedSize = 96;
size_t FormatFixed(double value, int precision, char* out);

/// printf into a sink, with the format checked by the compiler.
/// vprintf into a sink.
[[gnu::format(printf, 2, 0)]] void VEmit(Sink& sink, const char* format,
                                         va_list args);
[[gnu::format(printf, 2, 3)]] void Emit(Sink& sink, const char* format, ...);

}  // namespace qvx
