#include "scan/line_scanner.h"

namespace qvx {

void ParseLine(std::string_view, long, RunContext*) {}
int SingleChar(const char*, char) { return 0; }
char NextChar(const char*) { return '\n'; }
int FindCodeChar(const char*, char) { return 0; }
const char* Ltrim(const char* text) { return text; }

}  // namespace qvx
