#include "listing/code_listing.h"

namespace qvx {

bool SetBars(RunContext*) { return true; }
void PrintCode(int, const char*, RunContext*) {}

}  // namespace qvx
