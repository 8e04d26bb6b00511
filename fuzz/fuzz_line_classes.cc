// The line-class counter against the full scanner: the same run of one or
// two files must give the same line classes, file by file, and leave the
// same last code line.
//
// Input: byte 0 says whether the text is split into two files, byte 1
// where; the rest is the source text.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "run/driver.h"
#include "run/run_context.h"
#include "scan/line_classes.h"

namespace {

struct Classes {
  std::vector<std::array<long, 7>> totals;
  std::string prev_code_line;
  bool operator==(const Classes&) const = default;
};

Classes Analyse(const std::vector<std::string>& paths, bool full) {
  qvx::RunContext ctx{qvx::RunContext::InMemory{}};
  ctx.VerboseMode = full ? 1 : 0;
  FUZZ_CHECK(qvx::LineClassesSuffice(ctx) == !full);
  Classes run;
  for (const std::string& path : paths) {
    int fd = ::open(path.c_str(), O_RDONLY);
    FUZZ_CHECK(fd >= 0);
    qvx::AnalyseFile(fd, path.c_str(), &ctx);
    ::close(fd);
    run.totals.push_back({ctx.TotalPhysicalLines, ctx.TotalCodeLines,
                          ctx.TotalCommentLines, ctx.TotalBlankLines,
                          ctx.TotalBraceOnlyLines, ctx.TotalParenOnlyLines,
                          ctx.TotalCharCount});
  }
  run.prev_code_line = ctx.PrevCodeLine;
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) {
    return 0;
  }
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t split = (data[0] & 1) != 0 ? text.size() * data[1] / 255 : text.size();
  std::vector<std::string> paths = {
      qvx_fuzz::WriteScratch("a.c", text.substr(0, split))};
  if (split < text.size()) {
    paths.push_back(qvx_fuzz::WriteScratch("b.h", text.substr(split)));
  }
  FUZZ_CHECK(Analyse(paths, false) == Analyse(paths, true));
  return 0;
}
