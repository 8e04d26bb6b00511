#include "work/work_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <ctime>
#include <vector>

#include "run/open_file.h"
#include "work/work_report.h"

namespace qvx {

namespace {

// Reports the first failed write of the work file; the file is then left
// alone, and the end of the run neither copies nor compares it.
void WorkFileError(int error, RunContext* ctx) {
  if (ctx->WorkFileFailed) {
    return;
  }
  ctx->WorkFileFailed = true;
  PrintErr(ctx, "\n  Write File Error: %s - %s\n", ctx->WorkFilePath.c_str(),
           std::strerror(error));
}

[[gnu::format(printf, 2, 3)]] void WorkPrint(RunContext* ctx,
                                             const char* format, ...) {
  if (ctx->WorkFile == nullptr || ctx->WorkFileFailed) {
    return;
  }
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(ctx->WorkFile, format, args);
  va_end(args);
  if (n < 0) {
    WorkFileError(errno, ctx);
  }
}

}  // namespace

std::string WorkFileName(std::time_t now) {
  struct tm parts;
  char month_day[16] = "";
  int year4 = 0;
  if (localtime_r(&now, &parts) != nullptr) {
    std::strftime(month_day, sizeof month_day, "%m%d", &parts);
    year4 = parts.tm_year + 1900;
  }
  int year2 = year4 % 100;  // the two-digit year, as "%y" gives it
  return "kv" + std::string(month_day) + std::to_string((year4 - year2) / 100) +
         "." + std::to_string(year2);
}

namespace {

// Writes all of `data` to `fd`; false (errno set) on a failed write.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::FILE* CreateWorkFile(RunContext* ctx) {
  ctx->WorkFilePath = WorkFileName(std::time(nullptr));
  ctx->WorkFileFailed = false;
  // Binary mode: the work file's lines end in a bare LF on every system.
  std::FILE* file = std::fopen(ctx->WorkFilePath.c_str(), "wb");
  if (file == nullptr) {
    PrintErr(ctx, "\n  Create File Error: %s - %s\n", ctx->WorkFilePath.c_str(),
             std::strerror(errno));
    return nullptr;
  }
  Print(ctx, "  Creating a Work Analysis File: %s\n\n",
        ctx->WorkFilePath.c_str());
  ctx->WorkFile = file;
  WorkPrint(ctx, "Quovexa Work File\n");
  WorkPrint(ctx, "DO NOT EDIT - This is a Generated File\n");
  WorkPrint(ctx, "%s\n", kVersion);
  WorkPrint(ctx, "%ld\n", static_cast<long>(std::time(nullptr)));
  return file;
}

void WriteWorkRecord(const char* name, RunContext* ctx) {
  WorkPrint(ctx, "%s %ld %ld %ld %ld %ld %ld %ld\n", name, ctx->FileTime,
            ctx->FileSize, ctx->CodeLines,
            ctx->CodeLines - ctx->BraceOnlyLines - ctx->ParenOnlyLines,
            ctx->CommentLines, ctx->BlankLines, ctx->PhysicalLines);
}

void WriteWorkText(std::string_view text, RunContext* ctx) {
  if (ctx->WorkFile == nullptr || ctx->WorkFileFailed || text.empty()) {
    return;
  }
  if (std::fwrite(text.data(), 1, text.size(), ctx->WorkFile) != text.size()) {
    WorkFileError(errno, ctx);
  }
}

bool CloseWorkFile(RunContext* ctx) {
  if (ctx->WorkFile != nullptr) {
    // The buffered tail is written here, so a full disk shows up now.
    if (std::fflush(ctx->WorkFile) != 0) {
      WorkFileError(errno, ctx);
    }
    if (std::fclose(ctx->WorkFile) != 0) {
      WorkFileError(errno, ctx);
    }
    ctx->WorkFile = nullptr;
  }
  return !ctx->WorkFileFailed;
}

bool CompleteWorkFile(RunContext* ctx) {
  if (!CloseWorkFile(ctx)) {
    return false;
  }
  const char* path = ctx->WorkFilePath.c_str();
  if (!ctx->WorkDifferential) {
    long copied = CopyFile("workfile.dat", path, ctx);
    Print(ctx, "\n  Completed Work Analysis File: %s\n", path);
    if (copied < 0) {
      return false;
    }
    Print(ctx, "  Copied %s to workfile.dat for last work differentials\n",
          path);
    return true;
  }
  Print(ctx, "\n  Completed Work Analysis File: %s\n", path);
  ExtractWork("workfile.dat", path, ctx, 0);
  return true;
}

long CopyFile(const char* destination, const char* source, RunContext* ctx) {
  if (destination == nullptr || source == nullptr) {
    return -1;
  }
  int in = OpenForReading(source);
  if (in < 0) {
    PrintErr(ctx, "  Error: Failed to open the file %s\n  %s", source,
             std::strerror(errno));
    return -1;
  }
  int out = ::open(destination, O_WRONLY | O_CREAT | O_TRUNC, 0660);
  if (out < 0) {
    PrintErr(ctx, "  Error: Failed to create/open the file %s  %s\n",
             destination, std::strerror(errno));
    ::close(in);
    return -1;
  }
  std::vector<char> block(4096);
  long total = 0;
  for (;;) {
    ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      PrintErr(ctx, "  Error: Failed to read the file %s  %s\n", source,
               std::strerror(errno));
      total = -1;
      break;
    }
    if (n == 0) {
      break;
    }
    if (!WriteAll(out, block.data(), static_cast<size_t>(n))) {
      PrintErr(ctx, "  Error: Failed to write the file %s  %s\n", destination,
               std::strerror(errno));
      total = -1;
      break;
    }
    total += n;
  }
  ::close(in);
  if (::close(out) != 0 && total >= 0) {
    PrintErr(ctx, "  Error: Failed to write the file %s  %s\n", destination,
             std::strerror(errno));
    total = -1;
  }
  return total;
}

}  // namespace qvx
