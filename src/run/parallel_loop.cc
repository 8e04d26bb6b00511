#include "run/parallel_loop.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include "recognise/function.h"
#include "report/totals.h"
#include "run/driver.h"
#include "run/open_file.h"
#include "run/options.h"
#include "work/work_file.h"

namespace qvx {

namespace {

// Files larger than this are left to the ordered pass, so that the reports
// held in memory stay bounded by the number of workers.
constexpr long kMaxApartSize = 32L << 20;
// With notices (-n) or a report of every line (-d, -C) a report can be a
// few times its file: such files are left to the ordered pass sooner.
constexpr long kMaxApartSizeVerbose = 1L << 20;
constexpr long kUnset = LONG_MIN;
// How many bytes of reports, per worker, may wait for their turn, so that
// the memory held grows with the workers only.
constexpr long kHeldBytesPerWorker = 4L << 20;

void ReportOpenError(const std::string& name, int error, RunContext* ctx) {
  PrintErr(ctx, "\n  Problem opening input file: %s\n  %s\n\n", name.c_str(),
           std::strerror(error));
}

// Opens, analyses and closes one file in the serial way.
void AnalyseInOrder(const FileTask& task, RunContext* ctx) {
  ctx->FileCount = task.file_count;
  struct stat status;
  int fd = OpenForReading(task.name.c_str(), &status);
  if (fd < 0) {
    ReportOpenError(task.name, errno, ctx);
    return;
  }
  AnalyseFile(fd, task.name.c_str(), ctx, &status);
  ::close(fd);
}

// The settings a file's analysis reads, copied into a fresh context.
void CopySettings(const RunContext& from, RunContext* to) {
  to->MinWhitePercent = from.MinWhitePercent;
  to->MinCommentPercent = from.MinCommentPercent;
  to->MaxFunctionLoc = from.MaxFunctionLoc;
  to->KeyString = from.KeyString;
  to->KeyStringSet = from.KeyStringSet;
  to->NoticeBits = from.NoticeBits;
  to->TotalsOnly = from.TotalsOnly;
  to->IdentifyClasses = from.IdentifyClasses;
  to->CheckHeaderCppKeywords = from.CheckHeaderCppKeywords;
  to->TerseOutput = from.TerseOutput;
  to->MemoryMode = from.MemoryMode;
  to->NoticeMode = from.NoticeMode;
  to->FunctionMode = from.FunctionMode;
  to->ListFunctionMode = from.ListFunctionMode;
  to->MacroMode = from.MacroMode;
  to->MultiFile = from.MultiFile;
  to->VerboseMode = from.VerboseMode;
  to->SummaryMode = from.SummaryMode;
  to->AnalysisOption = from.AnalysisOption;
  to->DeterministicMode = from.DeterministicMode;
  to->ComplexityMode = from.ComplexityMode;
  to->WorkFileMode = from.WorkFileMode;
  to->CommentDocMode = from.CommentDocMode;
  to->TemplateMode = from.TemplateMode;
}

// What analysing one file apart produced.
struct FileResult {
  enum Kind { kOpenFailed, kInOrder, kDone } kind = kInOrder;
  int error = 0;
  std::string out;
  std::string work;
  std::unique_ptr<RunContext> part;
};

// `before` is the named file's status, or null when it could not be had.
FileResult AnalyseApart(const FileTask& task, const RunContext& settings,
                        const struct stat* before, FormatCache* formats) {
  FileResult result;
  // Pipes and other special files are left to the ordered pass before they
  // are opened: opening and closing a FIFO here would spend its writer.
  if (before != nullptr && !S_ISREG(before->st_mode) &&
      !S_ISDIR(before->st_mode)) {
    return result;
  }
  struct stat status;
  int fd = OpenForReading(task.name.c_str(), &status);
  if (fd < 0) {
    result.kind = FileResult::kOpenFailed;
    result.error = errno;
    return result;
  }
  long limit = settings.NoticeMode || settings.DeterministicMode ||
                       settings.CommentDocMode
                   ? kMaxApartSizeVerbose
                   : kMaxApartSize;
  // Pipes and other special files are read once, in order.
  if (!S_ISREG(status.st_mode) || status.st_size > limit) {
    ::close(fd);
    return result;
  }
  auto part = std::make_unique<RunContext>(RunContext::InMemory{});
  CopySettings(settings, part.get());
  part->FileCount = task.file_count;
  part->KeepFunctionLog = 1;
  part->FileSize = part->FileTime = kUnset;
  char* work_buffer = nullptr;
  size_t work_size = 0;
  if (part->WorkFileMode) {
    part->WorkFile = open_memstream(&work_buffer, &work_size);
  }
  part->Out.Lend(formats);
  part->Err.Lend(formats);
  AnalyseFile(fd, task.name.c_str(), part.get(), &status);
  part->Out.Lend(nullptr);
  part->Err.Lend(nullptr);
  ::close(fd);
  if (part->WorkFile != nullptr) {
    std::fclose(part->WorkFile);
    part->WorkFile = nullptr;
    result.work.assign(work_buffer, work_size);
    std::free(work_buffer);
  }
  result.out = part->Out.Take();
  // Held until its turn comes: no more than it needs.
  result.out.shrink_to_fit();
  result.part = std::move(part);
  result.kind = FileResult::kDone;
  return result;
}

bool NamesLinkage(const std::string& line) {
  return line.find("__cplusplus") != std::string::npos ||
         line.find("extern \"C\"") != std::string::npos;
}

// True when the file's analysis from the neutral state is the one the
// serial loop would give after the files before it.
bool Valid(const RunContext& part, const RunContext& run) {
  return !part.CarriedStateRead && !run.TemplatePending &&
         !run.ClassNamePending &&
         !(part.CarriedLinkageRead && NamesLinkage(run.PrevCodeLine));
}

// Takes over the report, the totals and the carried state of a file
// analysed apart.
void Merge(const FileResult& result, RunContext* ctx) {
  const RunContext& part = *result.part;
  PutText(ctx, result.out);
  WriteWorkText(result.work, ctx);
  MergeTotals(part, ctx);
  for (const auto& f : part.FunctionLog) {
    KeepRunExtremes(f[0], f[1], f[2], f[3], ctx);
  }
  ctx->MacroList.append(part.MacroList);
  if (!part.PrevCodeLine.empty()) {
    ctx->PrevCodeLine = part.PrevCodeLine;
  }
  if (!part.TemplateText.empty()) {
    ctx->TemplateText = part.TemplateText;
  }
  if (!part.FunctionName.empty()) {
    ctx->FunctionName = part.FunctionName;
  }
  if (!part.ClassName.empty()) {
    ctx->ClassName = part.ClassName;
  }
  if (!part.MacroName.empty()) {
    ctx->MacroName = part.MacroName;
  }
  ctx->TemplatePending = part.TemplatePending;
  ctx->ClassNamePending = part.ClassNamePending;
  if (part.TotalFunctionCount > 0) {
    ctx->FuncStartCodeLines = part.FuncStartCodeLines;
    ctx->FuncStartCommentLines = part.FuncStartCommentLines;
    ctx->FuncStartBlankLines = part.FuncStartBlankLines;
    ctx->FuncStartLoneLines = part.FuncStartLoneLines;
    ctx->FuncStartSpaces = part.FuncStartSpaces;
    ctx->FuncStartChars = part.FuncStartChars;
  }
  if (part.FileSize != kUnset) {
    ctx->FileSize = part.FileSize;
    ctx->FileTime = part.FileTime;
  }
}

}  // namespace

int WorkerCount(const RunContext* ctx) {
  constexpr int kMaxWorkers = 256;
  if (ctx->Jobs > 0) {
    return ctx->Jobs < kMaxWorkers ? ctx->Jobs : kMaxWorkers;
  }
  cpu_set_t set;
  int count = 0;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    count = CPU_COUNT(&set);
  }
  if (count <= 0) {
    count = static_cast<int>(std::thread::hardware_concurrency());
  }
  return count < 1 ? 1 : (count > 64 ? 64 : count);
}

void SerialFileLoop(const std::vector<FileTask>& tasks, RunContext* ctx) {
  for (const FileTask& task : tasks) {
    if (ctx->Out.Failed()) {
      return;
    }
    AnalyseInOrder(task, ctx);
  }
}

void ParallelFileLoop(const std::vector<FileTask>& tasks, int workers,
                      RunContext* ctx) {
  const size_t count = tasks.size();
  // Workers take the files in batches of consecutive ones, and a batch is
  // handed over whole: the threads meet once a batch, not once a file. A
  // batch is small enough that every worker gets several.
  size_t batch = count / (8 * static_cast<size_t>(workers));
  batch = batch < 1 ? 1 : (batch > 32 ? 32 : batch);
  const size_t batches = (count + batch - 1) / batch;
  // Results wait in memory until their turn; the window bounds how many.
  const size_t window = 256 * static_cast<size_t>(workers);
  const long held_limit = kHeldBytesPerWorker * workers;
  const long growth =
      ctx->NoticeMode || ctx->DeterministicMode || ctx->CommentDocMode ? 4 : 1;
  RunContext settings(RunContext::InMemory{});
  CopySettings(*ctx, &settings);

  struct Slot {
    FileResult result;
    long size = 0;  // bytes of its report, held until it is merged
  };
  std::unique_ptr<Slot[]> slots(new Slot[count]);
  std::unique_ptr<std::atomic<int>[]> ready(new std::atomic<int>[batches]);
  for (size_t k = 0; k < batches; ++k) {
    ready[k].store(0, std::memory_order_relaxed);
  }
  std::atomic<size_t> next_batch{0};
  std::atomic<size_t> emitted{0};  // files merged, a batch at a time
  std::atomic<bool> stop{false};
  std::atomic<long> held{0};

  // Analyses batch k. A worker waits before a file while the reports
  // waiting for their turn are too many or too large (a file reserves what
  // its report may take before it starts, as a report of every line or
  // notice can be a few times its file, and the reservation is set right
  // when it is done); the batch next in turn always goes ahead, and the
  // main thread never waits here, as it is the one that merges. Returns
  // false when the run stops.
  auto analyse_batch = [&](size_t k, bool may_wait, FormatCache* formats) {
    const size_t first = k * batch;
    const size_t last = first + batch < count ? first + batch : count;
    for (size_t index = first; index < last; ++index) {
      struct stat status;
      bool known = stat(tasks[index].name.c_str(), &status) == 0;
      long predicted = known && S_ISREG(status.st_mode)
                           ? static_cast<long>(status.st_size) * growth
                           : 0;
      size_t seen = emitted.load(std::memory_order_acquire);
      while (may_wait && (first >= seen + window ||
                          (first > seen &&
                           held.load(std::memory_order_acquire) + predicted >
                               held_limit))) {
        emitted.wait(seen, std::memory_order_acquire);
        if (stop.load(std::memory_order_acquire)) {
          return false;
        }
        seen = emitted.load(std::memory_order_acquire);
      }
      held.fetch_add(predicted, std::memory_order_acq_rel);
      slots[index].result = AnalyseApart(tasks[index], settings,
                                         known ? &status : nullptr, formats);
      long size = static_cast<long>(slots[index].result.out.size() +
                                    slots[index].result.work.size());
      slots[index].size = size;
      held.fetch_add(size - predicted, std::memory_order_acq_rel);
    }
    ready[k].store(1, std::memory_order_release);
    ready[k].notify_one();
    return true;
  };
  // Each thread reads the formats of its reports into a table of its own.
  auto work = [&]() {
    FormatTable formats = NewFormatTable();
    while (!stop.load(std::memory_order_acquire)) {
      size_t k = next_batch.fetch_add(1, std::memory_order_relaxed);
      if (k >= batches || !analyse_batch(k, true, formats.get())) {
        return;
      }
    }
  };
  // The main thread is one of the workers: it analyses batches too while
  // the one next in turn is not ready.
  std::vector<std::thread> threads;
  for (int t = 1; t < workers; ++t) {
    // The one place the library reports by exception: a thread the system
    // refuses. The run goes on with the workers it has, or serially.
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads.empty()) {
    SerialFileLoop(tasks, ctx);
    return;
  }

  for (size_t k = 0; k < batches && !ctx->Out.Failed(); ++k) {
    while (ready[k].load(std::memory_order_acquire) == 0) {
      size_t next = next_batch.load(std::memory_order_relaxed);
      if (next < batches && next * batch < k * batch + window &&
          held.load(std::memory_order_acquire) < held_limit) {
        size_t taken = next_batch.fetch_add(1, std::memory_order_relaxed);
        if (taken < batches) {
          analyse_batch(taken, false, &ctx->Out.Formats());
          continue;
        }
      }
      ready[k].wait(0, std::memory_order_acquire);
    }
    const size_t first = k * batch;
    const size_t last = first + batch < count ? first + batch : count;
    for (size_t i = first; i < last && !ctx->Out.Failed(); ++i) {
      FileResult result = std::move(slots[i].result);
      const FileTask& task = tasks[i];
      ctx->FileCount = task.file_count;
      if (result.kind == FileResult::kOpenFailed) {
        ReportOpenError(task.name, result.error, ctx);
      } else if (result.kind == FileResult::kDone &&
                 !result.part->InputReadFailed && Valid(*result.part, *ctx)) {
        Merge(result, ctx);
      } else {
        AnalyseInOrder(task, ctx);
      }
      held.fetch_sub(slots[i].size, std::memory_order_acq_rel);
    }
    emitted.store(last, std::memory_order_release);
    emitted.notify_all();
  }
  stop.store(true, std::memory_order_release);
  emitted.store(count + window, std::memory_order_release);
  emitted.notify_all();
  for (std::thread& thread : threads) {
    thread.join();
  }
}

}  // namespace qvx
