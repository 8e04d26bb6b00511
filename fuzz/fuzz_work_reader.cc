// The work file reader and the work report of -x.
//
// Input: byte 0 says where the rest is split into the ancestor and the
// latest work file.

#include <cstdint>
#include <string>

#include "fuzz_util.h"
#include "run/run_context.h"
#include "work/work_reader.h"
#include "work/work_report.h"

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = text.size() * data[0] / 255;
  std::string ancestor =
      qvx_fuzz::WriteScratch("ancestor", text.substr(0, split));
  std::string latest = qvx_fuzz::WriteScratch("latest", text.substr(split));

  // The records read keep byte order, and every name is a non-empty run
  // of bytes other than white space.
  {
    qvx::RunContext ctx{qvx::RunContext::InMemory{}};
    qvx::Llist<qvx::FileData> list;
    long time = -1;
    FUZZ_CHECK(qvx::LoadWorkFile(latest.c_str(), &time, &list, &ctx));
    const std::string* previous = nullptr;
    size_t count = 0;
    for (const auto& [name, record] : list) {
      FUZZ_CHECK(!name.empty() && name == record.name);
      for (char c : name) {
        FUZZ_CHECK(!IsSpace(c));
      }
      FUZZ_CHECK(previous == nullptr || *previous <= name);
      previous = &name;
      ++count;
    }
    FUZZ_CHECK(count == list.Count());
    FUZZ_CHECK(count <= text.size() / 16 + 1);
  }
  // The whole report between the two.
  qvx::RunContext ctx{qvx::RunContext::InMemory{}};
  qvx::ExtractWork(ancestor.c_str(), latest.c_str(), &ctx, 1);
  FUZZ_CHECK(ctx.Err.Text().empty());
  FUZZ_CHECK(ctx.AncestorWork.Empty() && ctx.LatestWork.Empty());
  return 0;
}
