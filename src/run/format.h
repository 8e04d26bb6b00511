#pragma once

// The pieces of printf-style formatting that the report output is made of:
// a format read into pieces, and the writers of text, integers and fields
// into the room behind a sink's held text. VEmit reads a format while the
// program runs; EmitFormat reads it when the program is compiled.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "run/output.h"

namespace qvx::format {

// The room a formatter asks for first, enough for most report lines.
inline constexpr size_t kStartRoom = 256;

// memcpy, with the short lengths of most pieces copied in two overlapping
// moves without a call.
[[gnu::always_inline]] inline void CopyBytes(char* to, const char* from,
                                             size_t length) {
  if (length > 32) {
    std::memcpy(to, from, length);
  } else if (length >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + length - 16, from + length - 16, 16);
  } else if (length >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + length - 8, from + length - 8, 8);
  } else if (length >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + length - 4, from + length - 4, 4);
  } else if (length > 0) {
    to[0] = from[0];
    to[length / 2] = from[length / 2];
    to[length - 1] = from[length - 1];
  }
}

// Writes into the room behind a sink's held text. Nothing is held until
// Commit(), so a format given up on halfway leaves the sink as it was.
class Cursor {
 public:
  // With room for `room` bytes at first.
  explicit Cursor(Sink* sink, size_t room = kStartRoom) : sink_(sink) {
    start_ = pos_ = sink->Room(room);
    limit_ = start_ + sink->Spare();
  }
  // Where to write `count` more bytes. Unless kChecked, the caller knows
  // there is room for them (it asked for room for all it writes first).
  template <bool kChecked = true>
  [[gnu::always_inline]] char* Need(size_t count) {
    if (kChecked && static_cast<size_t>(limit_ - pos_) < count) {
      Grow(count);
    }
    return pos_;
  }
  // Ends what was written at `end`, a pointer from Need().
  void Advance(char* end) { pos_ = end; }
  template <bool kChecked = true>
  [[gnu::always_inline]] void Copy(const char* text, size_t length) {
    CopyBytes(Need<kChecked>(length), text, length);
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
inline constexpr size_t kBlankRun = 16;
inline constexpr char kBlanks[kBlankRun + 1] = "                ";

inline char* PutBlanks(char* out, size_t count) {
  if (count <= kBlankRun) {
    std::memcpy(out, kBlanks, kBlankRun);
  } else if (count <= 4 * kBlankRun) {
    // The fields of the report are mostly this wide: 16-byte stores, the
    // last one ending with the run, none past it.
    std::memcpy(out, kBlanks, kBlankRun);
    if (count > 2 * kBlankRun) {
      std::memcpy(out + kBlankRun, kBlanks, kBlankRun);
    }
    if (count > 3 * kBlankRun) {
      std::memcpy(out + 2 * kBlankRun, kBlanks, kBlankRun);
    }
    std::memcpy(out + count - kBlankRun, kBlanks, kBlankRun);
  } else {
    std::memset(out, ' ', count);
  }
  return out + count;
}

// Writes `text` padded with blanks to `width`, on the left unless `left`.
// The writers take kChecked for Cursor::Need; the most each may write
// behind the cursor, counting the blanks stored past its end, is bounded
// below (RoomFor).
template <bool kChecked = true>
[[gnu::always_inline]] inline void PutField(Cursor* out, const char* text,
                                            size_t length, size_t width,
                                            bool left) {
  size_t fill = width > length ? width - length : 0;
  char* q = out->Need<kChecked>(length + std::max(fill, kBlankRun));
  if (!left) {
    q = PutBlanks(q, fill);
  }
  CopyBytes(q, text, length);
  q += length;
  if (left) {
    q = PutBlanks(q, fill);
  }
  out->Advance(q);
}

// 10^k, for k up to 19.
inline constexpr unsigned long kPowersOfTen[] = {1UL,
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

inline size_t DigitCount(unsigned long value) {
  if (value < 10) {
    return 1;
  }
  // 1233 / 4096 is just below log10(2), so `guess` is the count of digits
  // or one less, which the power of ten tells apart.
  auto bits = static_cast<size_t>(64 - __builtin_clzl(value));
  size_t guess = (bits * 1233) >> 12;
  return guess + (value >= kPowersOfTen[guess] ? 1 : 0);
}

// The pairs of digits of 00 to 99.
inline constexpr char kPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// The digits of 0 to 99 as two characters, a blank after one digit.
inline constexpr char kLeftPairs[] =
    "0 1 2 3 4 5 6 7 8 9 10111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
// The digits of 0 to 99 as two characters, a blank before one digit.
inline constexpr char kRightPairs[] =
    " 0 1 2 3 4 5 6 7 8 910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `value` so that they end at `end`.
[[gnu::always_inline]] inline void PutDigits(char* end, unsigned long value) {
  while (value > 0xffffffffUL) {
    end -= 2;
    std::memcpy(end, kPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  // Below 2^32 a division is a multiplication of 32 bits; four digits are
  // taken a step.
  auto rest = static_cast<uint32_t>(value);
  while (rest >= 10000) {
    uint32_t high = rest / 10000;
    uint32_t low = rest - high * 10000;
    uint32_t hundreds = low / 100;
    end -= 4;
    std::memcpy(end, kPairs + 2 * hundreds, 2);
    std::memcpy(end + 2, kPairs + 2 * (low - hundreds * 100), 2);
    rest = high;
  }
  if (rest >= 100) {
    uint32_t hundreds = rest / 100;
    end -= 2;
    std::memcpy(end, kPairs + 2 * (rest - hundreds * 100), 2);
    rest = hundreds;
  }
  if (rest >= 10) {
    std::memcpy(end - 2, kPairs + 2 * rest, 2);
  } else {
    end[-1] = static_cast<char>('0' + rest);
  }
}

template <bool kChecked = true>
[[gnu::always_inline]] inline void PutInteger(Cursor* out,
                                              unsigned long magnitude,
                                              bool negative, size_t width,
                                              bool left) {
  if (!negative && width <= 4 * kBlankRun) {
    // The frequent cases, written with no count of the digits: a value
    // below 100 in a left-aligned field of at least two (or in one or none,
    // its length one digit or two), one below 10000 in no field, and one
    // that fits a right-aligned field, below 100 from a pair of the table.
    if (magnitude < 100 && (left || width < 2)) {
      char* q = out->Need<kChecked>(std::max(width, kBlankRun));
      if (width >= 2) {
        PutBlanks(q, width);
        std::memcpy(q, kLeftPairs + 2 * magnitude, 2);
        out->Advance(q + width);
      } else {
        std::memcpy(q, kLeftPairs + 2 * magnitude, 2);
        out->Advance(q + 1 + (magnitude >= 10 ? 1 : 0));
      }
      return;
    }
    if (width == 0 && magnitude < 10000) {
      // Three digits or four: the pair below the hundreds after the one
      // digit or two above them.
      char* q = out->Need<kChecked>(kBlankRun);
      auto hundreds = static_cast<unsigned>(magnitude) / 100;
      std::memcpy(q, kLeftPairs + 2 * hundreds, 2);
      size_t high = hundreds >= 10 ? 2 : 1;
      std::memcpy(q + high, kPairs + 2 * (magnitude - hundreds * 100), 2);
      out->Advance(q + high + 2);
      return;
    }
    if (!left && width >= 1 && width <= 19 && magnitude < kPowersOfTen[width]) {
      char* q = out->Need<kChecked>(std::max(width, kBlankRun));
      PutBlanks(q, width);
      if (width >= 2 && magnitude < 100) {
        std::memcpy(q + width - 2, kRightPairs + 2 * magnitude, 2);
      } else {
        PutDigits(q + width, magnitude);
      }
      out->Advance(q + width);
      return;
    }
  }
  size_t digits = DigitCount(magnitude);
  size_t length = digits + (negative ? 1 : 0);
  size_t fill = width > length ? width - length : 0;
  char* q = out->Need<kChecked>(length + std::max(fill, kBlankRun));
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

// True for the values that PutScaledFixed writes: |value| below 10^15
// (false for NaN and the infinities).
[[gnu::always_inline]] inline bool FitsScaledFixed(double value) {
  return __builtin_fabs(value) < 1e15;
}

// Writes `value` as "%.<kPrecision>f" does, for a precision of 0 to 3 and
// a value that FitsScaledFixed; returns the end. Below 10^15 and scaled by
// at most 10^3, the value's 53-bit significand times the scale fits in 64
// bits, so the rounding is decided on the exact value, ties to even, as
// printf decides it.
template <int kPrecision>
[[gnu::always_inline]] inline char* PutScaledFixed(double value, char* out) {
  static_assert(kPrecision >= 0 && kPrecision <= 3);
  constexpr unsigned kScale = kPrecision == 0   ? 1
                              : kPrecision == 1 ? 10
                              : kPrecision == 2 ? 100
                                                : 1000;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  auto exponent = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t significand = bits & ((uint64_t{1} << 52) - 1);
  if (exponent != 0) {
    significand |= uint64_t{1} << 52;
  } else {
    exponent = 1;  // a subnormal
  }
  // |value| is significand / 2^right; below 10^15 < 2^50, right > 2.
  int right = 1075 - exponent;
  uint64_t scaled = significand * kScale;
  uint64_t units;
  if (right >= 64) {
    units = 0;  // scaled is below 2^63: less than a half
  } else {
    units = scaled >> right;
    uint64_t rest = scaled & ((uint64_t{1} << right) - 1);
    uint64_t half = uint64_t{1} << (right - 1);
    if (rest > half || (rest == half && (units & 1) != 0)) {
      ++units;
    }
  }
  if ((bits >> 63) != 0) {
    *out++ = '-';
  }
  // The whole part, then the fraction's digits after a point.
  unsigned long whole = units / kScale;
  auto fraction = static_cast<unsigned>(units % kScale);
  size_t digits = DigitCount(whole);
  PutDigits(out + digits, whole);
  out += digits;
  if constexpr (kPrecision > 0) {
    *out++ = '.';
    char* end = out + kPrecision;
    for (int k = 0; k < kPrecision; ++k) {
      *--end = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    out += kPrecision;
  }
  return out;
}

// The conversions that take an argument, as printf writes them. %s and %f
// return false, with nothing written, for what vsnprintf is to format: a
// null text, and a value longer than FormatFixed writes.

// %d: a signed value.
template <bool kChecked = true>
[[gnu::always_inline]] inline void PutSigned(Cursor* out, long value,
                                             size_t width, bool left) {
  bool negative = value < 0;
  auto magnitude = static_cast<unsigned long>(value);
  PutInteger<kChecked>(out, negative ? 0UL - magnitude : magnitude, negative,
                       width, left);
}

// %s, cut to `precision` characters when it is not negative.
[[gnu::always_inline]] inline bool PutString(Cursor* out, const char* text,
                                             long precision, size_t width,
                                             bool left) {
  if (text == nullptr) {
    return false;
  }
  size_t length = precision >= 0 ? strnlen(text, static_cast<size_t>(precision))
                                 : std::strlen(text);
  PutField(out, text, length, width, left);
  return true;
}

// %c.
template <bool kChecked = true>
[[gnu::always_inline]] inline void PutChar(Cursor* out, char c, size_t width,
                                           bool left) {
  PutField<kChecked>(out, &c, 1, width, left);
}

// %f with `precision` digits (6 when it is negative).
template <bool kChecked = true>
[[gnu::always_inline]] inline bool PutFixed(Cursor* out, double value,
                                            int precision, size_t width,
                                            bool left) {
  if (width == 0) {
    // No field to fill: the digits go straight into the room.
    char* q = out->Need<kChecked>(kFixedSize);
    size_t length = FormatFixed(value, precision < 0 ? 6 : precision, q);
    out->Advance(q + length);
    return length != 0;
  }
  char digits[kFixedSize];
  size_t length = FormatFixed(value, precision < 0 ? 6 : precision, digits);
  if (length == 0) {
    return false;
  }
  PutField<kChecked>(out, digits, length, width, left);
  return true;
}

// A stretch of a format: literal text, then at most one conversion.
struct Piece {
  const char* text = nullptr;
  uint32_t length = 0;
  // 's', 'd', 'u', 'c' or 'f'; '%' for none ("%%" leaves its first '%' at
  // the end of the text), '\0' at the end of the format.
  char conversion = '\0';
  bool left = false;            // the '-' flag
  bool is_long = false;         // the 'l' modifier
  bool star_precision = false;  // ".*", the precision an int argument
  uint16_t width = 0;
  int16_t precision = -1;  // -1 when there is none
};

// Reads the piece at `*p` and moves past it. Returns false for what is
// left to vsnprintf: other flags and conversions, '*' widths, precisions
// but for %s and %f, widths and precisions above 1000.
constexpr bool ReadPiece(const char** p, Piece* piece) {
  const char* text = *p;
  const char* q = text;
  if (std::is_constant_evaluated()) {
    while (*q != '\0' && *q != '%') {
      ++q;
    }
  } else {
    q = strchrnul(text, '%');
  }
  piece->text = text;
  piece->length = static_cast<uint32_t>(q - text);
  piece->left = piece->is_long = piece->star_precision = false;
  piece->width = 0;
  piece->precision = -1;
  if (*q == '\0') {
    piece->conversion = '\0';
    *p = q;
    return true;
  }
  ++q;
  if (*q == '%') {
    ++piece->length;
    piece->conversion = '%';
    *p = q + 1;
    return true;
  }
  if (*q == '-') {
    piece->left = true;
    ++q;
  }
  if (*q == '-' || *q == '+' || *q == ' ' || *q == '#' || *q == '0' ||
      *q == '*') {
    return false;
  }
  unsigned width = 0;
  while (*q >= '0' && *q <= '9') {
    width = width * 10 + static_cast<unsigned>(*q++ - '0');
    if (width > 1000) {
      return false;
    }
  }
  piece->width = static_cast<uint16_t>(width);
  if (*q == '.') {
    ++q;
    int precision = 0;
    if (*q == '*') {
      piece->star_precision = true;
      ++q;
    } else {
      while (*q >= '0' && *q <= '9') {
        precision = precision * 10 + (*q++ - '0');
        if (precision > 1000) {
          return false;
        }
      }
    }
    piece->precision = static_cast<int16_t>(precision);
  }
  if (*q == 'l') {
    piece->is_long = true;
    ++q;
  }
  piece->conversion = *q++;
  *p = q;
  bool has_precision = piece->precision >= 0;
  switch (piece->conversion) {
    case 's':
      return !piece->is_long;
    case 'd':
    case 'u':
      return !has_precision;
    case 'c':
      return !has_precision && !piece->is_long;
    case 'f':
      return !piece->is_long && !piece->star_precision && piece->precision <= 9;
    default:
      return false;
  }
}

/// True for the conversions that take an argument.
constexpr bool Converts(char conversion) {
  return conversion == 's' || conversion == 'd' || conversion == 'u' ||
         conversion == 'c' || conversion == 'f';
}

/// The most a conversion's writer may write behind the cursor (see
/// PutField); 0 for %s, which asks for room itself.
constexpr size_t RoomFor(const Piece& piece) {
  switch (piece.conversion) {
    case 'd':
    case 'u':
      return std::max<size_t>(piece.width, 21) + kBlankRun;
    case 'c':
      return piece.width + 1 + kBlankRun;
    case 'f':
      return piece.width + kFixedSize + kBlankRun;
    default:
      return 0;
  }
}

/// The pieces of a format that is a constant of the program, read when the
/// program is compiled. A format that only vsnprintf formats, or one with a
/// ".*" precision, does not compile.
template <const char* kFormat>
struct KnownFormat {
  static constexpr size_t CountPieces() {
    const char* p = kFormat;
    Piece piece;
    size_t count = 0;
    do {
      if (!ReadPiece(&p, &piece) || piece.star_precision) {
        return 0;
      }
      ++count;
    } while (piece.conversion != '\0');
    return count;
  }
  static constexpr size_t kCount = CountPieces();
  static_assert(kCount > 0, "a format for vsnprintf");

  struct Read {
    std::array<Piece, kCount> pieces;
    std::array<size_t, kCount> argument;  // the argument a piece converts
    size_t arguments = 0;
    // The room asked for before the first piece and after each %s: enough
    // for all that is written up to the next %s, which asks for its own.
    std::array<size_t, kCount> room{};
    constexpr Read() {
      const char* p = kFormat;
      size_t first = 0;  // the piece whose room is being added up
      for (size_t k = 0; k < kCount; ++k) {
        ReadPiece(&p, &pieces[k]);
        argument[k] = arguments;
        if (Converts(pieces[k].conversion)) {
          ++arguments;
        }
        room[first] += pieces[k].length + RoomFor(pieces[k]);
        if (pieces[k].conversion == 's') {
          first = k + 1;
        }
      }
    }
  };
  static constexpr Read kRead{};
};

/// An argument as printf takes it: a std::string_view, the text of a
/// std::string, by its characters.
template <typename T>
[[gnu::always_inline]] inline T CArgument(T value) {
  return value;
}
[[gnu::always_inline]] inline const char* CArgument(std::string_view value) {
  return value.data();
}

// %f with a precision known when the program is compiled (6 when it is
// negative): in line for the precisions PutScaledFixed writes.
template <int kPrecision, bool kChecked = true>
[[gnu::always_inline]] inline bool PutKnownFixed(Cursor* out, double value,
                                                 size_t width, bool left) {
  constexpr int kDigits = kPrecision < 0 ? 6 : kPrecision;
  if constexpr (kDigits <= 3) {
    if (FitsScaledFixed(value)) {
      if (width == 0) {
        char* q = out->Need<kChecked>(kFixedSize);
        out->Advance(PutScaledFixed<kDigits>(value, q));
      } else {
        char digits[kFixedSize];
        size_t length = static_cast<size_t>(
            PutScaledFixed<kDigits>(value, digits) - digits);
        PutField<kChecked>(out, digits, length, width, left);
      }
      return true;
    }
  }
  return PutFixed<kChecked>(out, value, kDigits, width, left);
}

/// Writes one argument as its conversion asks (false as PutString and
/// PutFixed are), into room asked for already but for %s. The types are
/// those printf takes for the conversion.
template <char kConversion, bool kLong, bool kLeft, size_t kWidth,
          int kPrecision, typename T>
[[gnu::always_inline]] inline bool PutArgument(Cursor* out, T value) {
  if constexpr (kConversion == 'd') {
    static_assert(std::is_same_v<T, std::conditional_t<kLong, long, int>>,
                  "%d takes an int, %ld a long");
    PutSigned<false>(out, value, kWidth, kLeft);
  } else if constexpr (kConversion == 'u') {
    static_assert(
        std::is_same_v<T, std::conditional_t<kLong, unsigned long, unsigned>>,
        "%u takes an unsigned, %lu an unsigned long");
    PutInteger<false>(out, value, false, kWidth, kLeft);
  } else if constexpr (kConversion == 's' &&
                       std::is_same_v<T, std::string_view>) {
    // The text of a std::string with no NUL in it: its length is known.
    static_assert(kPrecision < 0, "%.*s takes a C string");
    PutField(out, value.data(), value.size(), kWidth, kLeft);
  } else if constexpr (kConversion == 's') {
    static_assert(std::is_same_v<T, const char*> || std::is_same_v<T, char*>,
                  "%s takes a C string");
    return PutString(out, value, kPrecision, kWidth, kLeft);
  } else if constexpr (kConversion == 'c') {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, char>,
                  "%c takes an int");
    PutChar<false>(out, static_cast<char>(value), kWidth, kLeft);
  } else {
    static_assert(kConversion == 'f' && std::is_same_v<T, double>,
                  "%f takes a double");
    return PutKnownFixed<kPrecision, false>(out, value, kWidth, kLeft);
  }
  return true;
}

/// Writes piece J of the format: its text, then its conversion.
template <const char* kFormat, size_t J, typename Values>
[[gnu::always_inline]] inline bool PutKnownPiece(Cursor* out,
                                                 const Values& values) {
  constexpr const auto& read = KnownFormat<kFormat>::kRead;
  constexpr Piece piece = read.pieces[J];
  if constexpr (read.room[J] > 0 && J > 0) {
    out->Need(read.room[J]);
  }
  out->Copy<false>(piece.text, piece.length);
  if constexpr (Converts(piece.conversion)) {
    return PutArgument<piece.conversion, piece.is_long, piece.left, piece.width,
                       piece.precision>(out,
                                        std::get<read.argument[J]>(values));
  } else {
    return true;
  }
}

/// A format whose every conversion is a %s of a std::string_view with a
/// width, a %d or %u in a field of 2 to 19, or a %f of precision 0 to 3 in
/// a field with room for a digit before the point: while each value fills
/// no more than its field, each piece stands where it does when every field
/// is filled to its width. The format is then written as one text, its
/// fields blank, with the values put into their places.
template <const char* kFormat>
struct FixedLayout {
  using Known = KnownFormat<kFormat>;
  static constexpr const auto& kRead = Known::kRead;

  template <typename T>
  static constexpr bool Fixes(const Piece& piece) {
    switch (piece.conversion) {
      case 's':
        return std::is_same_v<T, std::string_view> && piece.width >= 1 &&
               piece.precision < 0;
      case 'd':
      case 'u':
        return piece.width >= 2 && piece.width <= 19;
      case 'f':
        // Room for one digit before the point at least.
        return piece.precision >= 0 && piece.precision <= 3 &&
               piece.width >= piece.precision + (piece.precision > 0 ? 2 : 1);
      default:
        return false;
    }
  }
  // For %f: the values below this bound, and not negative, fill no more
  // than the field, rounded up as they may be.
  static constexpr double FixedBound(const Piece& piece) {
    size_t whole = piece.width - static_cast<size_t>(piece.precision) -
                   (piece.precision > 0 ? 1 : 0);
    double bound = 1.0;
    for (size_t k = 0; k < whole && k < 15; ++k) {
      bound *= 10.0;
    }
    return bound - 1.0;
  }
  // True when each conversion is one that keeps its place (Args the
  // arguments' types).
  template <typename... Args>
  static constexpr bool Applies() {
    return []<size_t... A>(std::index_sequence<A...>) {
      return sizeof...(A) > 0 && kLength >= 16 &&
             (Fixes<Args>(kRead.pieces[ConversionPiece(A)]) && ...);
    }
    (std::index_sequence_for<Args...>());
  }
  // The piece of the `argument`th conversion.
  static constexpr size_t ConversionPiece(size_t argument) {
    for (size_t k = 0; k < Known::kCount; ++k) {
      if (Converts(kRead.pieces[k].conversion) && argument-- == 0) {
        return k;
      }
    }
    return 0;
  }
  static constexpr size_t kLength = [] {
    size_t length = 0;
    for (const Piece& piece : kRead.pieces) {
      length += piece.length + (Converts(piece.conversion) ? piece.width : 0);
    }
    return length;
  }();
  struct Layout {
    std::array<char, kLength> text{};        // the fields as blanks
    std::array<size_t, Known::kCount> at{};  // where piece k's field starts
    constexpr Layout() {
      size_t end = 0;
      for (size_t k = 0; k < Known::kCount; ++k) {
        const Piece& piece = kRead.pieces[k];
        for (size_t c = 0; c < piece.length; ++c) {
          text[end++] = piece.text[c];
        }
        at[k] = end;
        if (Converts(piece.conversion)) {
          for (size_t c = 0; c < piece.width; ++c) {
            text[end++] = ' ';
          }
        }
      }
    }
  };
  static constexpr Layout kLayout{};
};

/// True when `value`, the argument of piece J, fills no more than its
/// field.
template <const char* kFormat, size_t J, typename T>
[[gnu::always_inline]] inline bool FitsField(T value) {
  constexpr Piece piece = KnownFormat<kFormat>::kRead.pieces[J];
  if constexpr (piece.conversion == 's') {
    return value.size() <= piece.width;
  } else if constexpr (piece.conversion == 'f') {
    // False for NaN and for a negative value, -0.0 among them.
    return value < FixedLayout<kFormat>::FixedBound(piece) &&
           !__builtin_signbit(value) && value >= 0.0;
  } else {
    // A negative value is one of the largest as an unsigned long.
    return static_cast<unsigned long>(value) < kPowersOfTen[piece.width];
  }
}

/// Writes `value`, the argument of piece J, into its field of the layout
/// at `out`.
template <const char* kFormat, size_t J, typename T>
[[gnu::always_inline]] inline void PutInField(char* out, T value) {
  using Layout = FixedLayout<kFormat>;
  constexpr Piece piece = Layout::kRead.pieces[J];
  char* field = out + Layout::kLayout.at[J];
  if constexpr (piece.conversion == 's') {
    CopyBytes(piece.left ? field : field + piece.width - value.size(),
              value.data(), value.size());
  } else if constexpr (piece.conversion == 'f') {
    char digits[kFixedSize];
    auto length = static_cast<size_t>(
        PutScaledFixed<piece.precision>(value, digits) - digits);
    CopyBytes(piece.left ? field : field + piece.width - length, digits,
              length);
  } else {
    auto magnitude = static_cast<unsigned long>(value);
    if (magnitude < 100) {
      // Two characters of the field: the blank beside one digit is the
      // field's own.
      std::memcpy(piece.left ? field : field + piece.width - 2,
                  (piece.left ? kLeftPairs : kRightPairs) + 2 * magnitude, 2);
    } else if (piece.left) {
      PutDigits(field + DigitCount(magnitude), magnitude);
    } else {
      PutDigits(field + piece.width, magnitude);
    }
  }
}

/// Copies the `kLength` bytes (16 or more) in 16-byte moves, the last one
/// ending with them.
template <size_t kLength, size_t... C>
[[gnu::always_inline]] inline void CopyBlocks(char* to, const char* from,
                                              std::index_sequence<C...>) {
  static_assert(kLength >= 16);
  (std::memcpy(to + 16 * C, from + 16 * C, 16), ...);
  std::memcpy(to + kLength - 16, from + kLength - 16, 16);
}

/// Writes the format as its layout, with the arguments in their fields
/// (A, their indices); false, with nothing written, when one does not fit.
/// The arguments are taken by value, so that no byte written can be one of
/// them and each is read once.
template <const char* kFormat, size_t... A, typename... Args>
[[gnu::always_inline]] inline bool PutFixedLayout(Sink& sink,
                                                  std::index_sequence<A...>,
                                                  Args... args) {
  using Layout = FixedLayout<kFormat>;
  if (!(FitsField<kFormat, Layout::ConversionPiece(A)>(args) && ...)) {
    return false;
  }
  constexpr size_t kLength = Layout::kLength;
  Cursor out(&sink, kLength);
  char* q = out.Need<false>(kLength);
  CopyBlocks<kLength>(q, Layout::kLayout.text.data(),
                      std::make_index_sequence<(kLength - 1) / 16>());
  (PutInField<kFormat, Layout::ConversionPiece(A)>(q, args), ...);
  out.Advance(q + kLength);
  out.Commit();
  return true;
}

constexpr size_t TextLength(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  return length;
}

// The characters of a text worked out when the program is compiled, as a
// named array that can stand for a format (the array's last character is
// the text's '\0').
template <auto kChars, typename = std::make_index_sequence<kChars.size()>>
struct StaticText;
template <auto kChars, size_t... I>
struct StaticText<kChars, std::index_sequence<I...>> {
  static constexpr char kText[] = {kChars[I]...};
};

template <const char*... kParts>
constexpr auto JoinChars() {
  std::array<char, (TextLength(kParts) + ... + 1)> chars{};
  size_t end = 0;
  for (const char* part : {kParts...}) {
    for (size_t k = 0; part[k] != '\0'; ++k) {
      chars[end++] = part[k];
    }
  }
  return chars;
}

// The length of `format` with each "%s" in it replaced by `text`, a '%' in
// `text` doubled; the '\0' is not counted.
constexpr size_t FilledLength(const char* format, const char* text) {
  size_t text_length = 0;
  for (size_t k = 0; text[k] != '\0'; ++k) {
    text_length += text[k] == '%' ? 2 : 1;
  }
  size_t length = 0;
  for (size_t k = 0; format[k] != '\0'; ++k) {
    if (format[k] == '%' && format[k + 1] == 's') {
      length += text_length;
      ++k;
    } else if (format[k] == '%' && format[k + 1] == '%') {
      length += 2;
      ++k;
    } else {
      ++length;
    }
  }
  return length;
}

template <const char* kFormat, const char* kText>
constexpr auto FillChars() {
  std::array<char, FilledLength(kFormat, kText) + 1> chars{};
  size_t end = 0;
  for (size_t k = 0; kFormat[k] != '\0'; ++k) {
    if (kFormat[k] == '%' && kFormat[k + 1] == 's') {
      for (size_t t = 0; kText[t] != '\0'; ++t) {
        chars[end++] = kText[t];
        if (kText[t] == '%') {
          chars[end++] = '%';
        }
      }
      ++k;
    } else if (kFormat[k] == '%' && kFormat[k + 1] == '%') {
      chars[end++] = '%';
      chars[end++] = kFormat[++k];
    } else {
      chars[end++] = kFormat[k];
    }
  }
  return chars;
}

}  // namespace qvx::format

namespace qvx {

/// `kFormat` with each "%s" replaced by the text `kText`, as one format
/// for EmitFormat: printing it with the other arguments gives the bytes of
/// kFormat printed with `kText` for each %s, without the text's copies.
template <const char* kFormat, const char* kText>
inline constexpr const char* kFilled =
    format::StaticText<format::FillChars<kFormat, kText>()>::kText;

/// The formats (or texts without a '%') `kParts` one after the other, as
/// one format for EmitFormat: a block of lines printed in one call.
template <const char*... kParts>
inline constexpr const char* kJoined =
    format::StaticText<format::JoinChars<kParts...>()>::kText;

/// printf into a sink with a format that is a constant of the program (a
/// named array, so that it can be a template argument): the format is read
/// and its arguments' types checked when the program is compiled, and each
/// call writes its pieces in line. The bytes are those of Emit.
template <const char* kFormat, typename... Args>
void EmitFormat(Sink& sink, Args... args) {
  using Known = format::KnownFormat<kFormat>;
  static_assert(Known::kRead.arguments == sizeof...(Args),
                "one argument a conversion");
  if (sink.Failed()) {
    return;
  }
  if constexpr (format::FixedLayout<kFormat>::template Applies<Args...>()) {
    if (format::PutFixedLayout<kFormat>(
            sink, std::index_sequence_for<Args...>(), args...)) {
      return;
    }
  }
  const std::tuple<Args...> values(args...);
  // The pieces in turn; only when all are written is any of it kept.
  auto put = [&]<size_t... J>(std::index_sequence<J...>) {
    format::Cursor out(&sink, Known::kRead.room[0]);
    if ((format::PutKnownPiece<kFormat, J>(&out, values) && ...)) {
      out.Commit();
      return true;
    }
    return false;
  };
  if (!put(std::make_index_sequence<Known::kCount>())) {
    EmitUnchecked(sink, kFormat, format::CArgument(args)...);
  }
}

/// EmitFormat with the writing of a format whose fields keep their places
/// (see FixedLayout) made in the caller's code, for a caller that holds
/// the arguments in registers: they are not passed through the stack.
template <const char* kFormat, typename... Args>
[[gnu::always_inline]] inline void EmitFormatInline(Sink& sink, Args... args) {
  if constexpr (format::FixedLayout<kFormat>::template Applies<Args...>()) {
    if (!sink.Failed() &&
        format::PutFixedLayout<kFormat>(
            sink, std::index_sequence_for<Args...>(), args...)) {
      return;
    }
  }
  EmitFormat<kFormat>(sink, args...);
}

}  // namespace qvx
