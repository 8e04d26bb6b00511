#pragma once

#include <sys/stat.h>

namespace qvx {

/// Opens `path` for reading. A directory counts as a file that cannot be
/// opened (errno EISDIR); anything else that opens is read as it is.
/// Returns the descriptor, or -1 with errno set. When `status` is given it
/// receives the open file's status.
int OpenForReading(const char* path, struct stat* status = nullptr);

}  // namespace qvx
