#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "run/run_context.h"

namespace qvx {

/// The title centred in the 74-column layout: one blank, then
/// 37 - length/2 more blanks when that is positive, the title, a line end.
std::string Center(std::string_view title);

/// Writes Center(title) to the report without building it apart.
void PutCentered(RunContext* ctx, std::string_view title);

/// "  " + 36 dashes twice + "\n" (and one more "\n" when `extra_line`).
void DashRule(RunContext* ctx, bool extra_line = false);
/// "  " + 36 underscores twice + "\n" (and one more "\n" when `extra_line`).
void UnderscoreRule(RunContext* ctx, bool extra_line = false);

/// The program banner: title, version and clock, underscore rule.
void ShowHeader(RunContext* ctx);

/// Prints the statistics line: LoC, eLoC, comments, blanks, lines.
void PutSumLine(RunContext* ctx, long loc, long eloc, long comments,
                long blanks, long lines);

/// The one-line record of -A.
void TerseLine(RunContext* ctx, std::string_view name, long loc, long eloc,
               long comments, long blanks, long lines);

/// The per-file heading with date and size; stores FileSize and FileTime.
/// Takes them from `status` when given, else from the named file.
void EmitFilename(const char* name, RunContext* ctx,
                  const struct stat* status = nullptr);

/// The section headings of a file's detail output.
void ShowFMHeader(RunContext* ctx);

/// The file summary block (per file, and for the run after SetTotal).
void ShowTotalSummary(RunContext* ctx);

/// The ctime text of `t` without its line end ("" when out of range).
std::string CtimeText(long t);

}  // namespace qvx
