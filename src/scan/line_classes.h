#pragma once

#include <string_view>

#include "run/run_context.h"
#include "scan/line_reader.h"

namespace qvx {

/// True when the run reports nothing of a file but its line classes (LoC,
/// eLoC, comment, blank and physical lines) and the file kinds: the default
/// report, -s, -T and -A without any analysis, work file or benchmark.
bool LineClassesSuffice(const RunContext& ctx);

/// Classifies one piece as ParseLine does and moves only the counters of
/// the line classes (and CharCount); the keyword step, the recognisers and
/// the notices are left out. Takes the pieces of the line reader.
void CountLine(std::string_view piece, long line, RunContext* ctx);

/// Counts the line classes of the rest of the reader's file: the lines
/// that need no closer look are taken from the reader's block directly,
/// the others piece by piece with CountLine.
void CountLines(LineReader* reader, RunContext* ctx);

}  // namespace qvx
