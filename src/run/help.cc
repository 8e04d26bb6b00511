#include "run/help.h"

namespace qvx {

void ShowHelp(RunContext*) {}

}  // namespace qvx
