#include "run/file_sources.h"

namespace qvx {

bool OpenFileList(RunContext*) { return false; }
bool NextListName(RunContext*, std::string*) { return false; }
std::string RecursionDirectory(int, char**, RunContext*) { return "."; }
bool ReadDir(Llist<NameData>*, const std::string&, const std::string&,
             RunContext*) {
  return false;
}
void ShowRecursiveFiles(RunContext*) {}

}  // namespace qvx
