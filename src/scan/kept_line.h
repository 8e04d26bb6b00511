#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qvx {

/// A line kept after its scan, such as the last code line, which the lines
/// after it read only now and then. The scanner notes where the line lies
/// (Refer), in bytes that stay as they are until Own is called, and the
/// line is copied only when it is read or when Own is called: the line
/// reader calls it before its buffer changes.
class KeptLine {
 public:
  KeptLine() = default;
  KeptLine(const KeptLine& other) : text_(other.str()) {}
  KeptLine& operator=(const KeptLine& other) {
    if (this != &other) {
      assign(other.str());
    }
    return *this;
  }

  /// Makes the line the `size` bytes at `data`, which are not copied.
  void Refer(const char* data, size_t size) {
    data_ = data;
    size_ = size;
  }
  /// Copies the bytes that Refer noted, if any: they may change after.
  void Own() const {
    if (data_ != nullptr) {
      Copy();
    }
  }
  /// Makes the line a copy of `line`.
  void assign(std::string_view line) {
    data_ = nullptr;
    text_.assign(line);
  }

  /// The line as it stands, not copied: valid until the next Refer,
  /// assign or Own.
  std::string_view view() const {
    return data_ != nullptr ? std::string_view(data_, size_)
                            : std::string_view(text_);
  }
  const std::string& str() const {
    Own();
    return text_;
  }
  operator const std::string&() const { return str(); }
  const char* c_str() const { return str().c_str(); }
  size_t size() const { return data_ != nullptr ? size_ : text_.size(); }
  bool empty() const { return size() == 0; }

 private:
  // Out of line: the callers of Own are many, and most find nothing to copy.
  [[gnu::noinline]] void Copy() const {
    text_.assign(data_, size_);
    data_ = nullptr;
  }

  mutable std::string text_;
  mutable const char* data_ = nullptr;  // the bytes noted, or none
  mutable size_t size_ = 0;             // their number
};

}  // namespace qvx
