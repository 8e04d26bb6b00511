// The whole run over one or two source files, under the main option sets.
//
// Input: byte 0 picks the option set and whether QVXKEYSTR is set, byte 1
// the file names' extensions and whether the text is split into two
// files (so that the state carried from one file to the next is
// exercised), byte 2 where it is split; the rest is the source text.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "run/driver.h"
#include "run/run_context.h"

namespace {

const std::vector<std::vector<std::string>> kOptionSets = {
    {},     {"-A"},   {"-fcvn"}, {"-facmnvid"},
    {"-t"}, {"-C"},   {"-p"},    {"-p", "-P10", "-L20", "-M0", "-B0"},
    {"-d"}, {"-lmi"}, {"-Tn"},   {"-fn"},
};

const char* const kExtensions[] = {".c", ".cpp", ".h", ".hpp", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) {
    return 0;
  }
  const std::vector<std::string>& options =
      kOptionSets[data[0] % kOptionSets.size()];
  if (data[0] & 0x80) {
    setenv("QVXKEYSTR", "Copyright", 1);
  } else {
    unsetenv("QVXKEYSTR");
  }
  const char* first_ext = kExtensions[data[1] % 5];
  const char* second_ext = kExtensions[(data[1] / 5) % 5];
  bool two_files = (data[1] & 0x80) != 0;
  std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  size_t split = two_files ? text.size() * data[2] / 255 : text.size();

  std::vector<std::string> words = {"qvx"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(qvx_fuzz::WriteScratch(std::string("a") + first_ext,
                                         text.substr(0, split)));
  if (two_files) {
    words.push_back(qvx_fuzz::WriteScratch(std::string("b") + second_ext,
                                           text.substr(split)));
  }
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  argv.push_back(nullptr);

  qvx::RunContext ctx{qvx::RunContext::InMemory{}};
  int status = qvx::RunMain(static_cast<int>(words.size()), argv.data(), &ctx);
  // Every file exists and is readable: the run completes without a word
  // on standard error.
  FUZZ_CHECK(status == qvx::kStatusDone);
  FUZZ_CHECK(ctx.Err.Text().empty());
  return 0;
}
