#include "work/work_report.h"

namespace qvx {

void ExtractWork(const char*, const char*, RunContext*, int) {}

}  // namespace qvx
