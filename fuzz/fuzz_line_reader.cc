// The block reader: whatever the bytes and the block size, it yields the
// pieces of the plain model, each followed by a NUL byte.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_util.h"
#include "scan/line_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> expected = qvx_fuzz::ModelPieces(bytes);
  int fd = memfd_create("qvx_fuzz_reader", 0);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, data, size) == static_cast<ssize_t>(size));
  for (size_t block :
       {size_t{1}, size_t{2}, size_t{7}, size_t{511}, size_t{1} << 18}) {
    FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
    qvx::LineReader reader(fd, block);
    std::string_view piece;
    size_t count = 0;
    while (reader.Next(&piece)) {
      FUZZ_CHECK(count < expected.size());
      FUZZ_CHECK(piece == expected[count]);
      FUZZ_CHECK(piece.data()[piece.size()] == '\0');
      ++count;
    }
    FUZZ_CHECK(count == expected.size());
    FUZZ_CHECK(reader.Error() == 0);
  }
  close(fd);
  return 0;
}
