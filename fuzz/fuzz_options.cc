// The environment and the command line.
//
// Input: words separated by NUL bytes. The first five are the values of
// QVXNOTICE, QVXKEYSTR, QVXCOMMENT, QVXWHITE and QVXLINES (a word "\x01"
// leaves the variable unset); the rest are the arguments. The run happens
// in a scratch directory holding two work files, "w1" and "w2", which -x
// may name; a word holding '/' is refused, so that no argument reaches
// outside it. The query of -q reads an empty standard input.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "run/options.h"
#include "run/run_context.h"

namespace {

const char* const kVariables[] = {"QVXNOTICE", "QVXKEYSTR", "QVXCOMMENT",
                                  "QVXWHITE", "QVXLINES"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* header =
      "Quovexa Work File\nDO NOT EDIT - This is a Generated File\n3.00\n"
      "1767323045\n";
  qvx_fuzz::WriteScratch("w1", std::string(header) + "a.c 1 10 5 4 1 1 7\n");
  qvx_fuzz::WriteScratch(
      "w2", std::string(header) + "a.c 2 12 6 5 1 1 8\nb.c 2 3 1 1 0 0 1\n");
  if (chdir(qvx_fuzz::ScratchDir().c_str()) != 0 ||
      std::freopen("/dev/null", "r", stdin) == nullptr) {
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  words.push_back(word);
  if (words.size() > 69) {
    return 0;
  }
  for (const std::string& w : words) {
    if (w.find('/') != std::string::npos) {
      return 0;
    }
  }
  for (size_t i = 0; i < 5; ++i) {
    if (i >= words.size() || words[i] == "\x01") {
      unsetenv(kVariables[i]);
    } else {
      setenv(kVariables[i], words[i].c_str(), 1);
    }
  }
  std::vector<std::string> args = {"qvx"};
  if (words.size() > 5) {
    args.insert(args.end(), words.begin() + 5, words.end());
  }
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());

  qvx::RunContext ctx{qvx::RunContext::InMemory{}};
  std::optional<int> status = qvx::SetUpParams(argc, argv.data(), &ctx);
  if (status) {
    FUZZ_CHECK(*status == qvx::kStatusDone || *status == qvx::kStatusUsage);
    return 0;
  }
  // The settings the rest of the run relies on.
  FUZZ_CHECK(ctx.TopMargin >= 0 && ctx.LeftMargin >= 0);
  FUZZ_CHECK(ctx.PageLength >= 10 && ctx.LineLength >= 20);
  FUZZ_CHECK(ctx.MinCommentPercent >= 0 && ctx.MinWhitePercent >= 0);
  FUZZ_CHECK(ctx.MaxFunctionLoc >= 0);
  FUZZ_CHECK(ctx.SummaryMode == 1);
  FUZZ_CHECK(ctx.FileCount >= 1 &&
             ctx.FileCount == argc - qvx::FirstFileArgument(argc, argv.data()));
  FUZZ_CHECK(ctx.MultiFile == (ctx.FileCount > 1 ? 1 : 0));
  FUZZ_CHECK(!(ctx.FunctionMode && ctx.ListFunctionMode));
  return 0;
}
