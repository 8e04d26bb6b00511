// The -F list reader: it yields one name per piece of the list, each the
// piece's text up to its first blank, tab, CR or LF.

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "run/file_sources.h"
#include "run/run_context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> expected;
  for (const std::string& piece : qvx_fuzz::ModelPieces(bytes)) {
    expected.push_back(piece.substr(0, piece.find_first_of(" \t\r\n")));
  }
  qvx::RunContext ctx{qvx::RunContext::InMemory{}};
  ctx.SourceSpec = qvx_fuzz::WriteScratch("list", bytes);
  FUZZ_CHECK(qvx::OpenFileList(&ctx));
  std::string name;
  size_t count = 0;
  while (qvx::NextListName(&ctx, &name)) {
    FUZZ_CHECK(count < expected.size());
    FUZZ_CHECK(name == expected[count]);
    ++count;
  }
  FUZZ_CHECK(count == expected.size());
  // The list is closed at its end, and stays ended.
  FUZZ_CHECK(ctx.FileListFd == -1);
  FUZZ_CHECK(!qvx::NextListName(&ctx, &name));
  FUZZ_CHECK(ctx.Err.Text().empty());
  return 0;
}
