// Throughput of the line scanner alone and of one file's whole analysis.
//
// The input is the project's own src/ files, or the files named one per line
// in the file given by QVX_BENCH_FILES (for example the list that
// bench/compare.sh writes for the kernel corpus). At most
// QVX_BENCH_MAX_BYTES bytes (default 8 MB) of it are loaded.
//
//   build/release/bench/scanner_bench
//   QVX_BENCH_FILES=~/.cache/qvx-bench/list.txt
//   build/release/bench/scanner_bench

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "report/totals.h"
#include "run/driver.h"
#include "run/options.h"
#include "run/run_context.h"
#include "scan/line_reader.h"
#include "scan/line_scanner.h"

namespace qvx {
namespace {

// Every piece of every file, each followed by a NUL in `text`.
struct Corpus {
  struct Piece {
    size_t offset;
    size_t size;
  };
  struct File {
    std::string name;
    std::vector<Piece> pieces;
  };
  std::string text;
  std::vector<File> files;
  long bytes = 0;  // file sizes as read, before CR LF folding
  long lines = 0;  // pieces
};

std::vector<std::string> CorpusNames() {
  std::vector<std::string> names;
  if (const char* list = std::getenv("QVX_BENCH_FILES")) {
    std::ifstream in(list);
    for (std::string name; std::getline(in, name);) {
      if (!name.empty()) {
        names.push_back(name);
      }
    }
    return names;
  }
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(QVX_SOURCE_DIR)) {
    auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".cc" || ext == ".h")) {
      names.push_back(entry.path().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Cuts each file with the program's own line reader, once.
Corpus LoadCorpus() {
  long max_bytes = 8 << 20;
  if (const char* text = std::getenv("QVX_BENCH_MAX_BYTES")) {
    max_bytes = std::atol(text);
  }
  Corpus corpus;
  for (const std::string& name : CorpusNames()) {
    if (corpus.bytes >= max_bytes) {
      break;
    }
    int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0) {
      std::perror(name.c_str());
      continue;
    }
    Corpus::File file{name, {}};
    LineReader reader(fd);
    std::string_view piece;
    while (reader.Next(&piece)) {
      file.pieces.push_back({corpus.text.size(), piece.size()});
      corpus.text.append(piece);
      corpus.text.push_back('\0');
    }
    corpus.bytes += ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    corpus.lines += static_cast<long>(file.pieces.size());
    corpus.files.push_back(std::move(file));
  }
  // The scanner may read past the NUL after a piece, as the reader allows.
  corpus.text.append(64, '\0');
  return corpus;
}

const Corpus& GetCorpus() {
  static const Corpus corpus = LoadCorpus();
  return corpus;
}

// Sets up the context as the command line "qvx <options> file" would.
bool Configure(RunContext* ctx, const char* options, benchmark::State& state) {
  std::string program = "qvx";
  std::string option_word = options;
  std::string file_word = "file";
  std::vector<char*> argv{program.data()};
  if (!option_word.empty()) {
    argv.push_back(option_word.data());
  }
  argv.push_back(file_word.data());
  if (SetUpParams(static_cast<int>(argv.size()), argv.data(), ctx) ||
      !ctx->Err.Text().empty()) {
    state.SkipWithError("the options were not accepted");
    return false;
  }
  return true;
}

void ReportRates(benchmark::State& state, const Corpus& corpus) {
  state.SetBytesProcessed(state.iterations() * corpus.bytes);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * corpus.lines),
                         benchmark::Counter::kIsRate);
  state.counters["files"] = static_cast<double>(corpus.files.size());
}

// ParseLine over every piece in memory, as the driver's file loop calls it.
void BM_ParseLine(benchmark::State& state, const char* options) {
  const Corpus& corpus = GetCorpus();
  RunContext ctx{RunContext::InMemory{}};
  if (!Configure(&ctx, options, state)) {
    return;
  }
  for (auto _ : state) {
    for (const Corpus::File& file : corpus.files) {
      ResetState(&ctx);
      for (const Corpus::Piece& piece : file.pieces) {
        ++ctx.PhysicalLines;
        ParseLine(
            std::string_view(corpus.text.data() + piece.offset, piece.size),
            ctx.PhysicalLines, &ctx);
      }
      benchmark::DoNotOptimize(ctx.Out.Text().data());
      ctx.Out.Clear();
    }
  }
  ReportRates(state, corpus);
}

// AnalyseFile on each file, opened and closed per call as the run does, with
// the report collected in memory: reading, cutting, scanning and reporting.
void BM_AnalyseFile(benchmark::State& state, const char* options) {
  const Corpus& corpus = GetCorpus();
  RunContext ctx{RunContext::InMemory{}};
  if (!Configure(&ctx, options, state)) {
    return;
  }
  for (auto _ : state) {
    for (const Corpus::File& file : corpus.files) {
      int fd = ::open(file.name.c_str(), O_RDONLY);
      if (fd < 0) {
        state.SkipWithError("a file could not be opened");
        return;
      }
      AnalyseFile(fd, file.name.c_str(), &ctx);
      ::close(fd);
      benchmark::DoNotOptimize(ctx.Out.Text().data());
      ctx.Out.Clear();
    }
  }
  ReportRates(state, corpus);
}

BENCHMARK_CAPTURE(BM_ParseLine, default, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseLine, fcvn, "-fcvn")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseFile, default, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnalyseFile, fcvn, "-fcvn")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qvx

BENCHMARK_MAIN();
