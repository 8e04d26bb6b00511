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

void PutCentered(RunContext* ctx, std::string_view title) {
  static constexpr std::string_view kBlanks =
      "                                      ";  // 38: the most Center adds
  long pad = 37 - static_cast<long>(title.size() / 2);
  PutText(ctx, kBlanks.substr(0, pad > 0 ? static_cast<size_t>(pad) + 1 : 1));
  PutText(ctx, title);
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

std::string CtimeText(long t) {
  time_t value = static_cast<time_t>(t);
  char buffer[64];
  struct tm parts;
  if (localtime_r(&value, &parts) == nullptr ||
      std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &parts) ==
          0) {
    return std::string();
  }
  return buffer;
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
  Print(ctx,
        "File: %.*s LoC: %ld eLoC: %ld Comments: %ld Blanks: %ld Lines: %ld\n",
        static_cast<int>(name.size()), name.data(), loc, eloc, comments, blanks,
        lines);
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
  if (ctx->TotalsOnly == 0) {
    Print(ctx, ctx->CommentDocMode ? "\n\n  File: %s\n" : "  File: %s\n", name);
    if (status == nullptr) {
      ctx->CarriedStateRead = 1;  // FileSize and FileTime stay as they were
      return;
    }
    Print(ctx, "  Date: %s", CtimeText(status->st_mtime).c_str());
    char size_text[64];
    std::snprintf(size_text, sizeof size_text, "File Size: %ld Bytes",
                  static_cast<long>(status->st_size));
    Print(ctx, "%42s\n", size_text);
  } else {
    Print(ctx, std::strlen(name) <= 46 ? "  %-47s" : "  %s", name);
    if (status == nullptr) {
      ctx->CarriedStateRead = 1;
      return;
    }
    Print(ctx, " %s\n", CtimeText(status->st_mtime).c_str());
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
