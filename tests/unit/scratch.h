#pragma once

// Scratch files and directories of the unit tests, removed with their
// owners.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace qvx {

/// A directory made under /tmp from `prefix`; with `enter`, the current
/// directory while the object lives. Removed with everything in it, even
/// what a test made unreadable.
class ScratchDir {
 public:
  explicit ScratchDir(const char* prefix, bool enter = false) {
    std::string pattern = std::string("/tmp/") + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::abort();
    }
    path_ = pattern;
    if (enter) {
      char* cwd = getcwd(nullptr, 0);
      old_cwd_ = cwd != nullptr ? cwd : "/";
      free(cwd);
      if (chdir(path_.c_str()) != 0) {
        std::abort();
      }
    }
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() {
    if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) {
      std::abort();
    }
    std::string command =
        "chmod -R u+rwx '" + path_ + "'; rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) {
      std::abort();
    }
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string old_cwd_;
};

/// A file under /tmp holding `bytes`, open for reading from its start.
class ScratchFile {
 public:
  explicit ScratchFile(std::string_view bytes) {
    char pattern[] = "/tmp/qvx_scratch_XXXXXX";
    fd_ = mkstemp(pattern);
    if (fd_ < 0) {
      std::abort();
    }
    path_ = pattern;
    for (size_t done = 0; done < bytes.size();) {
      ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        std::abort();
      }
      done += static_cast<size_t>(n);
    }
    lseek(fd_, 0, SEEK_SET);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace qvx
