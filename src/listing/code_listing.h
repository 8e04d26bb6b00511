#pragma once

// The printable code listing of -p: numbered source lines wrapped to the
// line length, paginated with a header and a bottom bar, pages separated by
// form feeds.

#include <string_view>

#include "run/run_context.h"

namespace qvx {

/// Builds ListingBarTop, ListingBarBottom and ListingHeaderLine from the
/// page geometry and LeftMarginText, which must already hold LeftMargin
/// blanks. Returns false, after printing why, when the title is longer than
/// the line length; nothing of a listing has been printed then.
bool SetBars(RunContext* ctx);

/// Prints the paginated listing of the open file `fd` named `name`, read
/// in the same pieces as the analysis reads them. Needs SetBars first.
void PrintCode(int fd, const char* name, RunContext* ctx);

/// Prints the header of page `page` (title, file and page number, file
/// date, top bar), below the top margin.
void SetHeaderLine(const char* name, long page, RunContext* ctx);

/// Prints one source line with its number, wrapped into rows of
/// LineLength - 7 characters. Returns the number of rows printed (>= 1).
long PutLine(std::string_view line, long number, RunContext* ctx);

/// The smallest integer not below `x`, for x >= 0.
long Ceil(double x);

}  // namespace qvx
