#include "report/blocks.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

namespace qvx {

std::string Center(std::string_view title) {
  std::string line(1, ' ');
  long pad = 37 - static_cast<long>(title.size() / 2);
  if (pad > 0) {
    line.append(static_cast<size_t>(pad), ' ');
  }
  line.append(title);
  line.push_back('\n');
  return line;
}

void PutCentered(RunContext* ctx, std::string_view title,
                 std::string_view rest) {
  static constexpr std::string_view kBlanks =
      "                                      ";  // 38: the most Center adds
  long pad = 37 - static_cast<long>((title.size() + rest.size()) / 2);
  PutText(ctx, kBlanks.substr(0, pad > 0 ? static_cast<size_t>(pad) + 1 : 1));
  PutText(ctx, title);
  PutText(ctx, rest);
  PutText(ctx, "\n");
}

namespace {
// The rules as printed, with one or two line ends.
constexpr const char* kDashRule = kJoined<kDashLine, kLineEnd>;
constexpr const char* kUnderscoreRule = kJoined<kUnderscoreLine, kLineEnd>;
}  // namespace

void DashRule(RunContext* ctx, bool extra_line) {
  PutText(ctx, std::string_view(kDashRule, extra_line ? 76 : 75));
}

void UnderscoreRule(RunContext* ctx, bool extra_line) {
  PutText(ctx, std::string_view(kUnderscoreRule, extra_line ? 76 : 75));
}

namespace {

// Writes the ctime text of `t` (without its line end) at `out`, which has
// room for kCtimeSize bytes, and a '\0' behind it; returns its length, 0
// (an empty text) when `t` is out of range. The names are the C locale's, which
// the program never leaves; a year outside 1000 to 9999 is left to strftime.
constexpr size_t kCtimeSize = 64;
size_t WriteCtime(long t, char* out) {
  static constexpr char kDays[] = "SunMonTueWedThuFriSat";
  static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  time_t value = static_cast<time_t>(t);
  struct tm parts;
  out[0] = '\0';
  if (localtime_r(&value, &parts) == nullptr) {
    return 0;
  }
  long year = parts.tm_year + 1900L;
  if (year < 1000 || year > 9999 || parts.tm_wday < 0 || parts.tm_wday > 6 ||
      parts.tm_mon < 0 || parts.tm_mon > 11) {
    size_t length =
        std::strftime(out, kCtimeSize, "%a %b %e %H:%M:%S %Y", &parts);
    if (length == 0) {
      out[0] = '\0';
    }
    return length;
  }
  auto two = [](char* at, int number, char lead) {
    at[0] = number < 10 ? lead : static_cast<char>('0' + number / 10);
    at[1] = static_cast<char>('0' + number % 10);
  };
  // "Www Mmm dd hh:mm:ss yyyy", the day padded with a blank.
  std::memcpy(out, kDays + 3 * parts.tm_wday, 3);
  out[3] = ' ';
  std::memcpy(out + 4, kMonths + 3 * parts.tm_mon, 3);
  out[7] = ' ';
  two(out + 8, parts.tm_mday, ' ');
  out[10] = ' ';
  two(out + 11, parts.tm_hour, '0');
  out[13] = ':';
  two(out + 14, parts.tm_min, '0');
  out[16] = ':';
  two(out + 17, parts.tm_sec, '0');
  out[19] = ' ';
  two(out + 20, static_cast<int>(year / 100), '0');
  two(out + 22, static_cast<int>(year % 100), '0');
  out[24] = '\0';
  return 24;
}

// "File Size: <size> Bytes" at `out`, which has room for 64 bytes.
void WriteSizeText(long size, char* out) {
  static constexpr std::string_view kLabel = "File Size: ";
  static constexpr std::string_view kUnit = " Bytes";
  std::memcpy(out, kLabel.data(), kLabel.size());
  char* q = out + kLabel.size();
  auto magnitude = static_cast<unsigned long>(size);
  if (size < 0) {
    *q++ = '-';
    magnitude = 0UL - magnitude;
  }
  q += format::DigitCount(magnitude);
  format::PutDigits(q, magnitude);
  std::memcpy(q, kUnit.data(), kUnit.size());
  q[kUnit.size()] = '\0';
}

// The ctime text of the file time `t`, written again only for a time other
// than the last one's: localtime gives the same parts for the same time
// all through the run.
const char* FileDate(time_t t, RunContext* ctx) {
  static_assert(std::tuple_size_v<decltype(ctx->DateText)> == kCtimeSize);
  if (!ctx->DateKept || ctx->DateTime != static_cast<long>(t)) {
    WriteCtime(static_cast<long>(t), ctx->DateText.data());
    ctx->DateKept = true;
    ctx->DateTime = static_cast<long>(t);
  }
  return ctx->DateText.data();
}

}  // namespace

std::string CtimeText(long t) {
  char buffer[kCtimeSize];
  return std::string(buffer, WriteCtime(t, buffer));
}

void ShowHeader(RunContext* ctx) {
  PutText(ctx, "\n");
  PutCentered(ctx, "Quovexa For C & C++");
  Print(ctx, "  Version %s   %s\n", kVersion,
        CtimeText(static_cast<long>(std::time(nullptr))).c_str());
  UnderscoreRule(ctx, true);
}

void PutSumLine(RunContext* ctx, long loc, long eloc, long comments,
                long blanks, long lines) {
  Print<kSumLine>(ctx, loc, eloc, comments, blanks, lines);
}

void TerseLine(RunContext* ctx, std::string_view name, long loc, long eloc,
               long comments, long blanks, long lines) {
  // The name is written as it stands, then the figures with a format read
  // when the program is compiled.
  static constexpr char kFigures[] =
      " LoC: %ld eLoC: %ld Comments: %ld Blanks: %ld Lines: %ld\n";
  PutText(ctx, "File: ");
  PutText(ctx, name);
  Print<kFigures>(ctx, loc, eloc, comments, blanks, lines);
}

void EmitFilename(const char* name, RunContext* ctx,
                  const struct stat* status) {
  if (name == nullptr) {
    return;
  }
  struct stat own;
  if (status == nullptr || status->st_mode == 0) {
    status = stat(name, &own) == 0 ? &own : nullptr;
  }
  static constexpr char kFileLine[] = "  File: %s\n";
  static constexpr char kDocFileLine[] = "\n\n  File: %s\n";
  static constexpr char kDateLine[] = "  Date: %s%42s\n";
  static constexpr char kShortName[] = "  %-47s";
  static constexpr char kLongName[] = "  %s";
  static constexpr char kTotalsDate[] = " %s\n";
  if (ctx->TotalsOnly == 0) {
    if (ctx->CommentDocMode) {
      Print<kDocFileLine>(ctx, name);
    } else {
      Print<kFileLine>(ctx, name);
    }
    if (status == nullptr) {
      ctx->CarriedStateRead = 1;  // FileSize and FileTime stay as they were
      return;
    }
    char size_text[64];
    WriteSizeText(static_cast<long>(status->st_size), size_text);
    Print<kDateLine>(ctx, FileDate(status->st_mtime, ctx), size_text);
  } else {
    if (std::strlen(name) <= 46) {
      Print<kShortName>(ctx, name);
    } else {
      Print<kLongName>(ctx, name);
    }
    if (status == nullptr) {
      ctx->CarriedStateRead = 1;
      return;
    }
    Print<kTotalsDate>(ctx, FileDate(status->st_mtime, ctx));
  }
  ctx->FileSize = static_cast<long>(status->st_size);
  ctx->FileTime = static_cast<long>(status->st_mtime);
}

void ShowFMHeader(RunContext* ctx) {
  DashRule(ctx, true);
  if (ctx->MacroMode && !ctx->NoticeMode) {
    PutCentered(ctx, "~~ Macro Metrics ~~");
  }
  if (ctx->MacroMode && ctx->NoticeMode) {
    PutCentered(ctx, "~~ Macro Analysis ~~");
  }
  if ((ctx->ListFunctionMode || ctx->FunctionMode) && !ctx->NoticeMode) {
    PutCentered(ctx, "~~ Function Metrics ~~");
  }
  if (ctx->FunctionMode && ctx->NoticeMode) {
    PutCentered(ctx, "~~ Functional Analysis ~~");
  }
  if (ctx->IdentifyClasses) {
    PutCentered(ctx, "~~ Class Identification ~~");
  }
  if (ctx->TemplateMode) {
    PutCentered(ctx, "~~ Template Identification ~~");
  }
  if (ctx->DeterministicMode) {
    PutCentered(ctx, "~~ Determine Source Against LOC Algorithm ~~");
  }
  if (ctx->CommentDocMode) {
    PutCentered(ctx, "~~ Comment Documentation ~~");
  }
  PutText(ctx, "\n");
}

void ShowTotalSummary(RunContext* ctx) {
  // The rule, the title when there is one and the LoC line, in one format.
  static constexpr char kTitle[] = "~~ File Summary ~~";
  long eloc = ctx->CodeLines - ctx->BraceOnlyLines - ctx->ParenOnlyLines;
  if (ctx->AnalysisOption && !ctx->TotalsOnly) {
    Print<kJoined<kDashLine, kLineEnd, kCentered<kTitle>, kLineEnd, kSumLine,
                  kLineEnd>>(ctx, ctx->CodeLines, eloc, ctx->CommentLines,
                             ctx->BlankLines, ctx->PhysicalLines);
  } else {
    Print<kJoined<kDashLine, kSumLine, kLineEnd>>(
        ctx, ctx->CodeLines, eloc, ctx->CommentLines, ctx->BlankLines,
        ctx->PhysicalLines);
  }
}

}  // namespace qvx
