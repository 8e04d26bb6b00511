/*
 * Opens a path and takes the status from the descriptor, so it describes the very file that was
 * opened.
 */
#include "run/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qvx {

int OpenForReading(const char* path, struct stat* status) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return -1;
  }
  struct stat own;
  if (status == nullptr) {
    status = &own;
  }
  if (fstat(fd, status) != 0) {
    status->st_mode = 0;  // unknown: read as it is
  } else if (S_ISDIR(status->st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = EISDIR;
    return -1;
  }
  return fd;
}

}  // namespace qvx
