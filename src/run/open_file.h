#pragma once

namespace qvx {

/// Opens `path` for reading. A directory counts as a file that cannot be
/// opened (errno EISDIR); anything else that opens is read as it is.
/// Returns the descriptor, or -1 with errno set.
int OpenForReading(const char* path);

}  // namespace qvx
