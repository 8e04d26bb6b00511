#include "run/file_sources.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "run/open_file.h"

namespace qvx {

namespace {

// A directory on the chain being walked, by device and inode.
struct DirId {
  dev_t device;
  ino_t inode;
};

// What the walk keeps for one run of ReadDir.
struct Walk {
  Llist<NameData>* list;
  std::vector<std::string> extensions;  // tokens of the extension list
  std::vector<DirId> chain;             // the directories being walked
  RunContext* ctx;
};

enum class WalkResult { kWalked, kSkipped, kFailed };

// The extension list split at ' ', '.', ',' and '*'; empty tokens drop out.
std::vector<std::string> SplitExtensions(std::string_view text) {
  std::vector<std::string> tokens;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(" .,*", start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    if (end > start) {
      tokens.emplace_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return tokens;
}

// The text after the last '.' of the whole path must equal a token, case
// and all; a path without a '.' never matches.
bool MatchesExtension(const std::string& path,
                      const std::vector<std::string>& tokens) {
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) {
    return false;
  }
  std::string_view extension = std::string_view(path).substr(dot + 1);
  return std::find(tokens.begin(), tokens.end(), extension) != tokens.end();
}

bool OnChain(const Walk& walk, const struct stat& status) {
  for (const DirId& id : walk.chain) {
    if (id.device == status.st_dev && id.inode == status.st_ino) {
      return true;
    }
  }
  return false;
}

// The entry names of an open directory, without "." and "..", in byte
// order, so that the walk and its messages do not depend on the order in
// which the file system yields them.
std::vector<std::string> SortedEntries(DIR* dir) {
  std::vector<std::string> names;
  while (struct dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 &&
        std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Walks the directory `fd` refers to (opened from `path`, without its
// separator yet). Sub-directories are opened relative to their parent, so
// a deep tree never needs its whole path at once. `*error` gets the errno
// of a failure.
WalkResult WalkDirectory(int fd, std::string path, Walk* walk, int* error);

// Opens the directory `name` in `parent_fd` (or the path itself for
// AT_FDCWD) and walks it.
WalkResult OpenAndWalk(int parent_fd, const std::string& name, std::string path,
                       Walk* walk, int* error) {
  int fd =
      ::openat(parent_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    // The path as the walk would have used it, separator included.
    if (!path.empty() && path.back() != '/' && path.back() != '\\') {
      path.push_back('/');
    }
    PrintErr(walk->ctx, "  Open Error: %s : %s\n", std::strerror(*error),
             path.c_str());
    return WalkResult::kFailed;
  }
  return WalkDirectory(fd, std::move(path), walk, error);
}

WalkResult WalkDirectory(int fd, std::string path, Walk* walk, int* error) {
  struct stat status;
  if (fstat(fd, &status) != 0) {
    *error = errno;
    ::close(fd);
    return WalkResult::kFailed;
  }
  // A link back to a directory that is being walked would never end.
  if (OnChain(*walk, status)) {
    ::close(fd);
    return WalkResult::kSkipped;
  }
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    *error = errno;
    ::close(fd);
    return WalkResult::kFailed;
  }
  walk->chain.push_back({status.st_dev, status.st_ino});
  if (path.back() != '/' && path.back() != '\\') {
    path.push_back('/');
  }
  for (const std::string& name : SortedEntries(dir)) {
    std::string full = path + name;
    struct stat entry;
    // Links are followed: whatever the entry leads to decides.
    if (fstatat(dirfd(dir), name.c_str(), &entry, 0) == 0 &&
        S_ISDIR(entry.st_mode)) {
      int sub_error = 0;
      if (OpenAndWalk(dirfd(dir), name, full, walk, &sub_error) ==
          WalkResult::kFailed) {
        PrintErr(walk->ctx, "  Read Error: %s : %s\n", std::strerror(sub_error),
                 full.c_str());
      }
    }
    if (MatchesExtension(full, walk->extensions)) {
      AddNameNode(full, walk->list);
    }
  }
  walk->chain.pop_back();
  closedir(dir);
  return WalkResult::kWalked;
}

}  // namespace

bool OpenFileList(RunContext* ctx) {
  const char* path = ctx->SourceSpec.c_str();
  int fd = OpenForReading(path);
  if (fd < 0) {
    PrintErr(ctx, "  Cannot open the specified file: %s\n  %s\n\n", path,
             std::strerror(errno));
    return false;
  }
  ctx->FileListFd = fd;
  ctx->FileListStream = std::make_unique<LineReader>(fd, 1 << 16);
  return true;
}

bool NextListName(RunContext* ctx, std::string* name) {
  if (ctx->FileListStream == nullptr) {
    return false;
  }
  std::string_view piece;
  if (!ctx->FileListStream->Next(&piece)) {
    ctx->FileListStream.reset();
    ::close(ctx->FileListFd);
    ctx->FileListFd = -1;
    return false;
  }
  // The rest of the line after the name is ignored; an empty name is
  // still a name.
  size_t end = piece.find_first_of(" \t\r\n");
  name->assign(piece.substr(0, end));
  return true;
}

std::string RecursionDirectory(int argc, char** argv, RunContext* ctx) {
  if (argc < 1 || ctx->SourceSpec == argv[argc - 1]) {
    return ".";
  }
  return argv[argc - 1];
}

bool ReadDir(Llist<NameData>* list, const std::string& directory,
             const std::string& extensions, RunContext* ctx) {
  if (list == nullptr) {
    return false;
  }
  Walk walk{list, SplitExtensions(extensions), {}, ctx};
  int error = 0;
  // An empty directory name is not the root: it names nothing.
  return OpenAndWalk(AT_FDCWD, directory, directory, &walk, &error) !=
         WalkResult::kFailed;
}

void FileShow(const NameData& entry, RunContext* ctx) {
  Print(ctx, "  %s\n", entry.name.c_str());
}

void ShowRecursiveFiles(RunContext* ctx) {
  Print(ctx, "\nFiles Processed: %ld\n",
        static_cast<long>(ctx->FileNames.Count()));
  LlistShow(ctx->FileNames, [ctx](const std::string&, const NameData& entry) {
    FileShow(entry, ctx);
  });
  Print(ctx, "\n");
}

}  // namespace qvx
