#pragma once

#include <string_view>

#include "run/run_context.h"
#include "scan/line_reader.h"

namespace qvx {

/// True when the run reports nothing of a file but its line classes (LoC,
/// eLoC, comment, blank and physical lines) and the file kinds: the default
/// report, -s, -T and -A without any analysis, work file or benchmark.
bool LineClassesSuffice(const RunContext& ctx);

/// Counts the line classes of the rest of the reader's file as ParseLine
/// would, moving only their counters (and CharCount, and PrevCodeLine at
/// the end); the keyword step, the recognisers and the notices are left
/// out. Lines that need no closer look are taken from the reader's block
/// directly. Returns false, part way and with the context as it found it,
/// when a lone '{' after a line naming __cplusplus needs the brace depth,
/// which only the full scanner knows: the file is then to be scanned again
/// from its start.
bool CountLines(LineReader* reader, RunContext* ctx);

}  // namespace qvx
