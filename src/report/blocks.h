#pragma once

#include <sys/stat.h>

#include <array>
#include <string>
#include <string_view>

#include "run/run_context.h"

namespace qvx {

/// The title centred in the 74-column layout: one blank, then
/// 37 - length/2 more blanks when that is positive, the title, a line end.
std::string Center(std::string_view title);

/// Writes Center(title + rest) to the report without building it apart.
void PutCentered(RunContext* ctx, std::string_view title,
                 std::string_view rest = {});

namespace format {
template <const char* kTitle>
constexpr auto CenterChars() {
  constexpr size_t kLength = TextLength(kTitle);
  constexpr long kPad = 37 - static_cast<long>(kLength / 2);
  constexpr size_t kBlanks = 1 + (kPad > 0 ? static_cast<size_t>(kPad) : 0);
  static_assert(std::char_traits<char>::find(kTitle, kLength, '%') == nullptr,
                "a title printed as part of a format has no '%'");
  std::array<char, kBlanks + kLength + 2> chars{};
  size_t end = 0;
  while (end < kBlanks) {
    chars[end++] = ' ';
  }
  for (size_t k = 0; k < kLength; ++k) {
    chars[end++] = kTitle[k];
  }
  chars[end] = '\n';
  return chars;
}
}  // namespace format

/// Center(kTitle), worked out when the program is compiled, as a text that
/// can stand in a format (see kJoined).
template <const char* kTitle>
inline constexpr const char* kCentered =
    format::StaticText<format::CenterChars<kTitle>()>::kText;

/// The line of a rule: two blanks, 72 dashes or underscores, a line end.
inline constexpr char kDashLine[] =
    "  ------------------------------------"
    "------------------------------------\n";
inline constexpr char kUnderscoreLine[] =
    "  ____________________________________"
    "____________________________________\n";
/// A line end, to join to formats.
inline constexpr char kLineEnd[] = "\n";
/// The LoC line of a function's block and of the summaries (PutSumLine).
inline constexpr char kSumLine[] =
    "  LoC %-7ld  eLoC %-7ld  Comments %-6ld  Blanks %-6ld  Lines %7ld\n";

/// "  " + 36 dashes twice + "\n" (and one more "\n" when `extra_line`).
void DashRule(RunContext* ctx, bool extra_line = false);
/// "  " + 36 underscores twice + "\n" (and one more "\n" when `extra_line`).
void UnderscoreRule(RunContext* ctx, bool extra_line = false);

/// The program banner: title, version and clock, underscore rule.
void ShowHeader(RunContext* ctx);

/// Prints the statistics line: LoC, eLoC, comments, blanks, lines.
void PutSumLine(RunContext* ctx, long loc, long eloc, long comments,
                long blanks, long lines);

/// The one-line record of -A.
void TerseLine(RunContext* ctx, std::string_view name, long loc, long eloc,
               long comments, long blanks, long lines);

/// The per-file heading with date and size; stores FileSize and FileTime.
/// Takes them from `status` when given, else from the named file.
void EmitFilename(const char* name, RunContext* ctx,
                  const struct stat* status = nullptr);

/// The section headings of a file's detail output.
void ShowFMHeader(RunContext* ctx);

/// The file summary block (per file, and for the run after SetTotal).
void ShowTotalSummary(RunContext* ctx);

/// The ctime text of `t` without its line end ("" when out of range).
std::string CtimeText(long t);

}  // namespace qvx
