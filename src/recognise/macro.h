#pragma once

#include "run/run_context.h"

namespace qvx {

/// A function-like #define begins (MacroName holds its name): reports it
/// under -m and adds the name to MacroList.
void MacroBegin(RunContext* ctx);

/// The end of the last line of a function-like #define.
void MacroEndLine(RunContext* ctx);

/// Report lines of a macro.
void MacroBeginBlock(const char* name, RunContext* ctx);
void EmitMacro(const char* name, RunContext* ctx);
void MacroEnd(const char* name, RunContext* ctx);

}  // namespace qvx
