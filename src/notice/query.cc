#include "notice/query.h"

namespace qvx {

int GetAnswer(RunContext*, std::FILE*, int* last) { return *last; }
void QuerySetup(RunContext*, std::FILE*) {}

}  // namespace qvx
