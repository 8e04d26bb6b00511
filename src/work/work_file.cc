#include "work/work_file.h"

namespace qvx {

std::FILE* CreateWorkFile(RunContext*) { return nullptr; }
void WriteWorkRecord(const char*, RunContext*) {}
bool CompleteWorkFile(RunContext*) { return true; }
long CopyFile(const char*, const char*, RunContext*) { return -1; }

}  // namespace qvx
