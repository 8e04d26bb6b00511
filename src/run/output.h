#pragma once

#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace qvx {

class FormatCache;

/// Frees a table of formats (defined where the table is).
struct FormatCacheDeleter {
  void operator()(FormatCache* formats) const;
};
/// A table of the formats read, which sinks may share (see Sink::Lend).
using FormatTable = std::unique_ptr<FormatCache, FormatCacheDeleter>;
FormatTable NewFormatTable();

/// A buffered output: either a file descriptor or a string held in memory
/// (tests). After the first failed write it keeps the error and drops
/// everything written afterwards.
///
/// A formatter may write straight into the sink: Room() gives the place
/// behind the held text, and Commit() makes what was written there part of
/// it, flushing when the buffer is full.
class Sink {
 public:
  /// How much a file sink holds before it writes.
  static constexpr size_t kFlushSize = 1 << 18;
  /// A sink that writes to `fd`, flushing once it holds `kFlushSize` bytes.
  explicit Sink(int fd);
  /// A sink that collects everything in memory; see `Text()`.
  Sink();
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  ~Sink();

  /// Appends `text`; flushes when the buffer is full.
  void Write(std::string_view text) {
    if (failed_ || text.empty()) {
      return;
    }
    if (fd_ >= 0 && text.size() >= kFlushSize) {
      WriteThrough(text);
      return;
    }
    char* end = Room(text.size());
    std::memcpy(end, text.data(), text.size());
    Commit(end + text.size());
  }
  void Put(char c) {
    if (failed_) {
      return;
    }
    char* end = Room(1);
    *end = c;
    Commit(end + 1);
  }
  /// Where the held text ends, with at least `count` bytes of room behind
  /// it. Bytes already written behind the held text are kept when the room
  /// grows; a pointer from an earlier call is no longer valid then. A
  /// sink that never held anything gives nullptr for no room.
  char* Room(size_t count) {
    return count <= Spare() ? buffer_.get() + length_ : Grow(count);
  }
  /// How many bytes there are room for behind the held text.
  size_t Spare() const { return size_ - length_; }
  /// Takes the bytes written behind the held text up to `end` into it;
  /// flushes when the buffer is full. A failed sink drops them.
  void Commit(const char* end) {
    if (failed_) {
      return;
    }
    length_ = static_cast<size_t>(end - buffer_.get());
    if (fd_ >= 0 && length_ >= kFlushSize) {
      FlushPages();
    }
  }
  /// The formats the sink has read, kept for VEmit: its own table, or the
  /// one lent to it.
  FormatCache& Formats();
  /// Reads formats into `formats`, which must outlive what the sink prints,
  /// instead of into a table of its own; nullptr ends the loan. A worker
  /// lends one table to the sinks of every file it analyses, so that each
  /// neither builds nor keeps its own.
  void Lend(FormatCache* formats) { lent_ = formats; }
  /// Writes the buffer to the descriptor. Returns false once a write failed.
  bool Flush();
  /// True once a write or flush has failed.
  bool Failed() const { return failed_; }
  /// The errno of the first failure.
  int Error() const { return error_; }
  /// What a memory sink has collected (the unflushed tail for a file sink).
  const std::string& Text() const {
    text_.assign(std::string_view(buffer_.get(), length_));
    return text_;
  }
  /// Forgets what a memory sink has collected.
  void Clear() { length_ = 0; }
  /// Gives what a memory sink collected, and frees its buffer.
  std::string Take() {
    std::string text(buffer_.get(), length_);
    buffer_.reset();
    size_ = length_ = 0;
    return text;
  }

 private:
  // A file is written in whole pages where it can be: a write that ends
  // inside a page costs the kernel more than one that fills it.
  static constexpr size_t kPage = 4096;
  // Writes the held text up to the last page boundary of the output,
  // keeping the rest.
  void FlushPages();
  // Makes room for `count` bytes behind the held text; returns where it
  // ends.
  char* Grow(size_t count);
  // A text at least as large as the buffer goes to the descriptor as it
  // stands, behind what the buffer holds, without a copy but for the bytes
  // before and after its whole pages.
  void WriteThrough(std::string_view text);
  // Writes the bytes to the descriptor; keeps the error of a failure.
  bool WriteAll(const char* data, size_t size);

  int fd_ = -1;
  // All `size_` bytes of it are room, left as they are when it is made;
  // the first `length_` bytes are the held text.
  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0;
  size_t length_ = 0;
  mutable std::string text_;  // the copy of the held text that Text() gives
  size_t written_ = 0;        // bytes written to the descriptor
  FormatTable formats_;
  FormatCache* lent_ = nullptr;
  bool failed_ = false;
  int error_ = 0;
};

/// Writes `value` as printf's "%.<precision>f" does (precision 0 to 9) into
/// `out`, which has room for kFixedSize bytes; returns the length, or 0
/// when it does not fit.
inline constexpr size_t kFixedSize = 96;
size_t FormatFixed(double value, int precision, char* out);

/// vprintf into a sink. The conversions the reports use are formatted here;
/// any other format goes to vsnprintf whole. The bytes are printf's. A
/// format among the program's constants (a string literal) is read once by
/// each sink and known by its address after that; any other is read each
/// time.
[[gnu::format(printf, 2, 0)]] void VEmit(Sink& sink, const char* format,
                                         va_list args);
/// printf into a sink, with the format checked by the compiler.
[[gnu::format(printf, 2, 3)]] void Emit(Sink& sink, const char* format, ...);
/// Emit without the compiler's check of the format: for EmitFormat, which
/// checks its arguments itself and hands over only what it cannot write
/// (a null %s among them, which the check would flag).
void EmitUnchecked(Sink& sink, const char* format, ...);

}  // namespace qvx
