#pragma once

#include <string_view>

#include "run/run_context.h"

namespace qvx {

class LineReader;

/// Scans one piece of a line (as the line reader cuts it: at most 511
/// characters, normally ending in '\n', and followed by a NUL byte and 63
/// more bytes that can be read; its bytes stay as they are until
/// ctx->PrevCodeLine.Own() is called, as the reader that Keeps that line
/// does):
/// classifies it, moves the file's counters, runs the keyword step and the
/// recognisers, raises the line notices and prints the per-line traces.
void ParseLine(std::string_view text, long line, RunContext* ctx);

/// ParseLine for each piece of the rest of the reader's file, the physical
/// line count moved on before each. The context, the reader and the line
/// number stay in registers, and the line's work is made in place.
void ScanPieces(LineReader* reader, RunContext* ctx);

/// 1 when the text is blanks, the character c, blanks, then its end,
/// '\n' or '\r'.
int SingleChar(const char* text, char c);

/// The first character after position p that is neither a blank nor in a
/// comment; '\n' when the line ends first. p itself is not examined.
char NextChar(const char* p);

/// 1 when c occurs in the text before its end, '\n' or '\r', outside
/// comments (string literals are not skipped).
int FindCodeChar(const char* text, char c);

/// The text from its first character that is not a blank or a tab.
const char* Ltrim(const char* text);

}  // namespace qvx
