/*
 * Carries a run from its command line to its exit status. RunMain applies the settings, picks one
 * source of file names, then either lists each file or collects the names as tasks for a serial or
 * parallel loop, and prints the totals last. AnalyseFile takes one open file through header, scan
 * and closing blocks, adding its counts to the totals before the per-file state is cleared.
 * Everything is shared through RunContext, and each exit from RunMain passes through Finish, which
 * flushes the output and settles the status.
 */
#include "run/driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "listing/code_listing.h"
#include "notice/notice.h"
#include "report/blocks.h"
#include "report/summary.h"
#include "report/totals.h"
#include "report/verbose.h"
#include "run/benchmark_timer.h"
#include "run/file_sources.h"
#include "run/open_file.h"
#include "run/options.h"
#include "run/parallel_loop.h"
#include "scan/line_classes.h"
#include "scan/line_reader.h"
#include "scan/line_scanner.h"
#include "work/work_file.h"

namespace qvx {

namespace {

// Ends the run: flushes the report and turns a failed report into status 2.
int Finish(RunContext* ctx, int status) {
  // The lists of the run are released.
  LlistDestroy(&ctx->FileNames);
  // Swapping with an empty temporary gives up the string's storage at once, which clear() need not
  // do.
  std::string().swap(ctx->MacroList);
  // A work file still open here (listing mode) is closed with its checks.
  if (ctx->WorkFile != nullptr && !CloseWorkFile(ctx) &&
      status == kStatusDone) {
    status = kStatusFailed;
  }
  // A failure only replaces kStatusDone, so a usage error found earlier keeps its own status.
  if (ctx->InputReadFailed && status == kStatusDone) {
    status = kStatusFailed;
  }
  ctx->Out.Flush();
  // Buffered output can fail as late as the flush, so this test has to follow it. A lost report
  // outranks every other status, even a usage error.
  if (ctx->Out.Failed()) {
    Emit(ctx->Err, "\n  Error: Failed to write the report: %s\n",
         std::strerror(ctx->Out.Error()));
    ctx->Err.Flush();
    return kStatusFailed;
  }
  ctx->Err.Flush();
  return status;
}

// The three file-level notices of the close-out.
void FileNotices(RunContext* ctx) {
  // The percentage is taken of comment plus code lines, without blank ones: 30 comment and 90 code
  // lines give 100 * 30 / 120 = 25. A file with neither counts as 0 percent and so falls below any
  // positive minimum.
  long sum = ctx->CommentLines + ctx->CodeLines;
  float comments =
      sum < 1
          ? 0.0f
          : static_cast<float>(100.0 * static_cast<double>(ctx->CommentLines) /
                               static_cast<double>(sum));
  // The order of the tests matters: RaiseNotice is called whenever the limit is missed, even with
  // NoticeMode off, and NoticeMode decides only about the printing.
  if (comments < ctx->MinCommentPercent &&
      RaiseNotice(ctx, NoticeFileComments) && ctx->NoticeMode) {
    Print<kMsgFileComments>(ctx, static_cast<double>(comments),
                            ThresholdInt(ctx->MinCommentPercent));
  }
  float white =
      ctx->CharCount < 1
          ? 0.0f
          : static_cast<float>(100.0 * static_cast<double>(ctx->SpaceCount) /
                               static_cast<double>(ctx->CharCount));
  if (white < ctx->MinWhitePercent && RaiseNotice(ctx, NoticeFileWhiteSpace) &&
      ctx->NoticeMode) {
    Print<kMsgFileWhiteSpace>(ctx, static_cast<double>(white),
                              ThresholdInt(ctx->MinWhitePercent));
  }
  if (ctx->KeyStringSet && !ctx->KeyStringFound &&
      RaiseNotice(ctx, NoticeKeyString) && ctx->NoticeMode) {
    Print<kMsgKeyString>(ctx, ctx->KeyString.c_str());
  }
}

// The file's blocks after its lines have been scanned.
void CloseOutFile(const char* name, RunContext* ctx) {
  FileNotices(ctx);
  // Effective lines leave out those holding just a brace or a parenthesis: 100 code lines with 15
  // brace-only and 5 parenthesis-only ones give 80.
  long eloc = ctx->CodeLines - ctx->BraceOnlyLines - ctx->ParenOnlyLines;
  if (ctx->TerseOutput) {
    if (!ctx->CommentDocMode) {
      TerseLine(ctx, name, ctx->CodeLines, eloc, ctx->CommentLines,
                ctx->BlankLines, ctx->PhysicalLines);
    }
  } else if (!ctx->CommentDocMode) {
    if (ctx->WorkFileMode) {
      WriteWorkRecord(name, ctx);
    }
    if (!ctx->TotalsOnly) {
      if (ctx->SummaryMode || ctx->FunctionMode) {
        ShowTotalSummary(ctx);
      }
      if (ctx->FunctionMode || ctx->ListFunctionMode) {
        ShowFunctionSummary(ctx);
      }
      if (ctx->MemoryMode) {
        ShowMemorySummary(ctx);
      }
      if (ctx->VerboseMode) {
        ShowVerbose(ctx);
        if (ctx->FileCount > 1) {
          PutText(ctx, "\n");
        }
      }
      if (ctx->AnalysisOption) {
        DashRule(ctx);
        PutCentered(ctx, "End of File: ", name);
        PutText(ctx, "\n\n");
      }
    }
  }
  // The totals take the per-file counts, so they must be added before ResetState clears them. Both
  // calls run in all output modes, even when nothing was printed for the file.
  AddTotal(ctx);
  ResetState(ctx);
}

// The total blocks after the last file.
void ShowRunTotals(RunContext* ctx) {
  // From here on the per-file fields of the context stand for the run, which lets the blocks used
  // for a single file print the totals too. It happens even if the next test ends the function
  // without output.
  SetTotal(ctx);
  if (ctx->FileCount <= 1 && !ctx->TotalsOnly) {
    return;
  }
  if (ctx->TerseOutput) {
    TerseLine(ctx, "Total", ctx->CodeLines,
              ctx->CodeLines - ctx->BraceOnlyLines - ctx->ParenOnlyLines,
              ctx->CommentLines, ctx->BlankLines, ctx->PhysicalLines);
    return;
  }
  PutText(ctx, "\n");
  PutText(ctx, Center("~~ Total Metrics For " +
                      std::to_string(ctx->TotalFiles) + " Files ~~"));
  ShowTotalSummary(ctx);
  if (ctx->FunctionMode || ctx->ListFunctionMode) {
    TShowFunctionSummary(ctx);
  }
  if (ctx->MemoryMode) {
    ShowMemorySummary(ctx);
  }
  if (ctx->VerboseMode) {
    ShowVerbose(ctx);
  }
  if (ctx->MultiFile && !ctx->TotalsOnly) {
    ShowFileSummary(ctx);
  }
}

// Where the file loop takes its names from.
struct NameSource {
  int argc;
  char** argv;
  int index;                       // next command-line word
  Llist<NameData>::iterator walk;  // next entry of the walk
};

// Yields the next name from the list file, the directory walk or the command line, in that order
// of precedence. The first two count FileCount up as they go, from the 0 that RunMain sets;
// command-line words leave it unchanged.
bool NextName(NameSource* source, RunContext* ctx, std::string* name) {
  if (ctx->FileListMode) {
    if (!NextListName(ctx, name)) {
      return false;
    }
    ++ctx->FileCount;
    return true;
  }
  if (ctx->RecursiveMode) {
    if (source->walk == ctx->FileNames.end()) {
      return false;
    }
    *name = source->walk->second.name;
    ++source->walk;
    ++ctx->FileCount;
    return true;
  }
  if (source->index >= source->argc) {
    return false;
  }
  *name = source->argv[source->index++];
  return true;
}

}  // namespace

void ReportReadError(const LineReader& reader, const char* name,
                     RunContext* ctx) {
  if (reader.Error() != 0) {
    // What was read is reported as usual; the run ends as failed.
    PrintErr(ctx, "  Error: Failed to read the file %s  %s\n", name,
             std::strerror(reader.Error()));
    ctx->InputReadFailed = 1;
  }
}

void WhichFile(const char* name, RunContext* ctx) {
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) {
    ++ctx->OtherFileCount;
    return;
  }
  // For a name ending in '.', this is the terminating '\0', and the test for it below keeps dot[2]
  // from being read past the end. Only the first letter and the length matter: "a.c" is a C file,
  // while "a.cpp" and "a.css" both count as C++.
  char kind = dot[1];
  bool last = kind != '\0' && dot[2] == '\0';
  if (kind == 'c' || kind == 'C') {
    if (last) {
      ++ctx->CFileCount;
      ctx->CFile = 1;
    } else {
      ++ctx->CppFileCount;
    }
  } else if (kind == 'h' || kind == 'H') {
    if (last) {
      ++ctx->HFileCount;
      if (ctx->CheckHeaderCppKeywords) {
        ctx->CFile = 1;
      }
    } else {
      ++ctx->HhFileCount;
    }
  } else {
    ++ctx->OtherFileCount;
  }
}

void AnalyseFile(int fd, const char* name, RunContext* ctx,
                 const struct stat* status) {
  struct stat own;
  if (status == nullptr) {
    if (fstat(fd, &own) != 0) {
      own.st_mode = 0;
    }
    status = &own;
  }
  if (!ctx->TerseOutput) {
    EmitFilename(name, ctx, status);
    if (ctx->FunctionMode || ctx->ListFunctionMode || ctx->MacroMode ||
        ctx->IdentifyClasses || ctx->DeterministicMode) {
      ShowFMHeader(ctx);
    }
  }
  WhichFile(name, ctx);
  const bool regular = S_ISREG(status->st_mode);
  // Only a regular file has a meaningful st_size; for a pipe or device, or when fstat failed and
  // left the mode 0, -1 marks the size as unknown.
  const long size = regular ? static_cast<long>(status->st_size) : -1;
  const size_t block = LineReader::BlockSizeFor(size);
  std::optional<LineReader> reader;
  reader.emplace(fd, block, size);
  reader->Keep(&ctx->PrevCodeLine);
  bool counted = false;
  // The quick count is tried only on regular files, because falling back to the full scanner means
  // reading the input a second time, and a pipe cannot be rewound.
  if (LineClassesSuffice(*ctx) && regular) {
    counted = CountLines(&*reader, ctx);
    if (!counted && ::lseek(fd, 0, SEEK_SET) == 0) {
      // The file is scanned again, from its start, by the full scanner.
      reader.emplace(fd, block, size);
      reader->Keep(&ctx->PrevCodeLine);
    }
  }
  if (!counted) {
    ScanPieces(&*reader, ctx);
  }
  ReportReadError(*reader, name, ctx);
  CloseOutFile(name, ctx);
}

int RunMain(int argc, char** argv, RunContext* ctx) {
  ctx->ProgramName = argc > 0 ? argv[0] : "qvx";
  // Settings from the environment and the command line.
  if (auto status = SetUpParams(argc, argv, ctx)) {
    return Finish(ctx, *status);
  }
  ProcessTimer timer;
  if (ctx->Benchmark) {
    CPUTimer(&timer, TimerStart, ctx);
  }
  if (!ctx->TerseOutput && !ctx->PrintListing) {
    ShowHeader(ctx);
  }
  if (ctx->ListRecursiveFiles && !ctx->RecursiveMode) {
    PrintErr(ctx,
             "\n  Error for specified parameter: -R\n  You must also specify "
             "the -r <ext,ext> <directory>\n  option for listing the "
             "recursive files\n\n");
    return Finish(ctx, kStatusUsage);
  }
  // Where the names come from.
  NameSource source{argc, argv, FirstFileArgument(argc, argv), {}};
  if (ctx->FileListMode) {
    ctx->FileCount = 0;
    if (!OpenFileList(ctx)) {
      return Finish(ctx, kStatusUsage);
    }
  }
  ctx->CheckHeaderCppKeywords =
      GetBit(ctx->NoticeBits, NoticeSkipHeaderCppKeywords) ? 0 : 1;
  if (ctx->RecursiveMode) {
    ctx->FileCount = 0;
    ReadDir(&ctx->FileNames, RecursionDirectory(argc, argv, ctx),
            ctx->SourceSpec, ctx);
    // An empty walk switches recursion off, so NextName falls through to the command-line words.
    if (ctx->FileNames.Empty()) {
      ctx->RecursiveMode = 0;
    }
  }
  // The iterator is taken only now, after ReadDir has filled the list, so that it starts at the
  // first name found.
  source.walk = ctx->FileNames.begin();
  if (ctx->ListRecursiveFiles) {
    ShowRecursiveFiles(ctx);
  }
  if (ctx->WorkFileMode) {
    ctx->WorkFile = CreateWorkFile(ctx);
    // Clearing the mode lets the run go on without a work file: CloseOutFile then writes no
    // records and the completion step at the end is skipped.
    if (ctx->WorkFile == nullptr) {
      ctx->WorkFileMode = 0;
    }
  }
  if (ctx->PrintListing) {
    ctx->LeftMarginText.assign(static_cast<size_t>(ctx->LeftMargin), ' ');
    if (!SetBars(ctx)) {
      return Finish(ctx, kStatusDone);
    }
  }
  // The file loop.
  std::string name;
  if (ctx->PrintListing) {
    while (!ctx->Out.Failed() && NextName(&source, ctx, &name)) {
      int fd = OpenForReading(name.c_str());
      if (fd < 0) {
        PrintErr(ctx, "\n  Problem opening input file: %s\n  %s\n\n",
                 name.c_str(), std::strerror(errno));
        continue;
      }
      PrintCode(fd, name.c_str(), ctx);
      ::close(fd);
    }
  } else {
    // The names are taken first, each with the FileCount it would see.
    std::vector<FileTask> tasks;
    while (NextName(&source, ctx, &name)) {
      tasks.push_back({name, ctx->FileCount});
    }
    long file_count = ctx->FileCount;
    int workers = WorkerCount(ctx);
    // More workers than files would have nothing to do. With one task or none, this leaves at most
    // one worker and the serial loop is used.
    if (static_cast<size_t>(workers) > tasks.size()) {
      workers = static_cast<int>(tasks.size());
    }
    if (workers > 1) {
      ParallelFileLoop(tasks, workers, ctx);
    } else {
      SerialFileLoop(tasks, ctx);
    }
    // The count reached while collecting the names is put back after the loops, since
    // ShowRunTotals uses it to decide whether a total block is due.
    ctx->FileCount = file_count;
  }
  if (ctx->Out.Failed()) {
    return Finish(ctx, kStatusFailed);
  }
  // The end of the run.
  int status = kStatusDone;
  if (!ctx->PrintListing && !ctx->CommentDocMode) {
    ShowRunTotals(ctx);
  }
  if (!ctx->PrintListing) {
    if (ctx->Benchmark) {
      ShowBenchmark(&timer, ctx);
    }
    if (ctx->WorkFileMode) {
      // The report is flushed and checked before the work file is completed, so a report that
      // failed to get out ends the run without that step.
      ctx->Out.Flush();
      if (ctx->Out.Failed()) {
        return Finish(ctx, kStatusFailed);
      }
      if (!CompleteWorkFile(ctx)) {
        status = kStatusFailed;
      }
    }
    if (!ctx->TerseOutput) {
      Print(ctx, "\n  %s%s\n\n", kUnderscoreText, kUnderscoreText);
    }
  }
  return Finish(ctx, status);
}

}  // namespace qvx
