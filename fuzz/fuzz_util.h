#pragma once

// Helpers shared by the fuzz targets: a scratch directory for the files a
// target hands to the program, and a plain model of how source files are
// cut into pieces, to check the block reader against.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qvx_fuzz {

// Stops the run with a crash report when a property does not hold.
#define FUZZ_CHECK(condition)                                                  \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, \
                   __LINE__);                                                  \
      __builtin_trap();                                                        \
    }                                                                          \
  } while (0)

// The scratch directory of this process, made on first use and removed
// at exit.
inline const std::string& ScratchDir() {
  static std::string dir = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/qvx_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    static std::string removal = "rm -rf '" + pattern + "'";
    std::atexit([] { (void)std::system(removal.c_str()); });
    return pattern;
  }();
  return dir;
}

// Writes `bytes` to `name` in the scratch directory; returns its path.
inline std::string WriteScratch(const std::string& name,
                                std::string_view bytes) {
  std::string path = ScratchDir() + "/" + name;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return path;
}

// The pieces of a file, worked out the simple way: CR LF pairs fold to
// LF, lines are cut at 511 bytes, a last line without a line end gets
// one, and a NUL byte ends the text of its piece.
inline std::vector<std::string> ModelPieces(std::string_view bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      continue;
    }
    text.push_back(bytes[i]);
  }
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < text.size()) {
    size_t window = std::min<size_t>(511, text.size() - at);
    size_t lf = text.find('\n', at);
    std::string piece;
    if (lf != std::string::npos && lf < at + window) {
      piece = text.substr(at, lf + 1 - at);
    } else if (text.size() - at > 511) {
      piece = text.substr(at, 511);
    } else {
      piece = text.substr(at) + "\n";
    }
    at += std::min(piece.size(), text.size() - at);
    size_t nul = piece.find('\0');
    if (nul != std::string::npos) {
      piece.resize(nul);
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace qvx_fuzz
