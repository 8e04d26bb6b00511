#include "listing/code_listing.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "report/blocks.h"
#include "run/driver.h"
#include "scan/line_reader.h"

namespace qvx {

namespace {

// Bars are never shorter than this, however short the lines are.
constexpr long kMinBarLength = 48;
// Columns taken by the number prefix "nnnnn| " of each row.
constexpr long kPrefixWidth = 7;
// Rows of a page that are not body rows: five header lines and the bar.
constexpr long kPageFrameRows = 6;

// Characters of a line that fit on one row after the number prefix. The
// options keep LineLength at 20 or more; the floor only guards the loop.
long RowWidth(const RunContext* ctx) {
  return std::max(1L, static_cast<long>(ctx->LineLength) - kPrefixWidth);
}

void PrintTopMargin(RunContext* ctx) {
  for (long i = 0; i < ctx->TopMargin; ++i) {
    PutText(ctx, "\n");
  }
}

// The bottom bar, then a form feed on a line of its own.
void ClosePage(RunContext* ctx) {
  PutText(ctx, ctx->ListingBarBottom);
  PutText(ctx, "\f\n");
}

}  // namespace

long Ceil(double x) {
  long whole = static_cast<long>(x);
  return static_cast<double>(whole) == x ? whole : whole + 1;
}

bool SetBars(RunContext* ctx) {
  long line_length = ctx->LineLength;
  std::string underscores(
      static_cast<size_t>(std::max(kMinBarLength, line_length)), '_');
  ctx->ListingBarTop = ctx->LeftMarginText + underscores + "\n\n";
  ctx->ListingBarBottom = ctx->LeftMarginText + underscores + "\n";

  long title_length = static_cast<long>(ctx->ListingTitle.size());
  if (title_length > line_length) {
    Print(ctx,
          "\n  Error: The Specified header length (%ld) exceeds\n"
          "         the available line length (%ld). \n"
          "         Header: %s\n",
          title_length, line_length, ctx->ListingTitle.c_str());
    return false;
  }
  // Centred over the line length, an odd leftover blank going to the left.
  long indent = ctx->LeftMargin + (line_length - title_length + 1) / 2;
  ctx->ListingHeaderLine.assign(static_cast<size_t>(indent), ' ');
  ctx->ListingHeaderLine += ctx->ListingTitle;
  ctx->ListingHeaderLine += "\n";
  return true;
}

void SetHeaderLine(const char* name, long page, RunContext* ctx) {
  PutText(ctx, ctx->ListingHeaderLine);

  std::string& info = ctx->ListingInfoLine;
  info = ctx->LeftMarginText;
  info += "File: ";
  info += name;
  // A third of the room left after the name goes between name and page, so
  // that a long name pushes the page number right instead of touching it.
  long line_length = ctx->LineLength;
  long used = static_cast<long>(info.size());
  if (used < line_length) {
    info.append(static_cast<size_t>(Ceil((line_length - used) / 3.0)), ' ');
  }
  // With room to spare the page number ends at the right edge of the text.
  std::string number = std::to_string(page);
  long page_column =
      line_length + ctx->LeftMargin - 6 - static_cast<long>(number.size());
  if (static_cast<long>(info.size()) < page_column) {
    info.append(static_cast<size_t>(page_column) - info.size(), ' ');
  }
  info += "Page: ";
  info += number;
  info += "\n";

  // Without the file's status the date line is only the margin, and the
  // bar follows on the same line.
  info += ctx->LeftMarginText;
  struct stat status;
  if (stat(name, &status) == 0) {
    info += "Date: ";
    info += CtimeText(static_cast<long>(status.st_mtime));
    info += "\n";
  }
  PutText(ctx, info);
  PutText(ctx, ctx->ListingBarTop);
}

long PutLine(std::string_view line, long number, RunContext* ctx) {
  long width = RowWidth(ctx);
  long length = static_cast<long>(line.size());
  Print(ctx, "%s%5ld| ", ctx->LeftMarginText.c_str(), number);
  if (length <= width) {
    // Printed as read: a piece cut at 511 characters or at a NUL byte has
    // no line end, and the next piece continues on the same row.
    PutText(ctx, line);
    return 1;
  }
  long rows = Ceil(static_cast<double>(length) / static_cast<double>(width));
  PutText(ctx, line.substr(0, static_cast<size_t>(width)));
  PutText(ctx, "\n");
  for (size_t at = static_cast<size_t>(width); at < line.size();
       at += static_cast<size_t>(width)) {
    std::string_view part = line.substr(at, static_cast<size_t>(width));
    PutText(ctx, ctx->LeftMarginText);
    PutText(ctx, "     | ");
    PutText(ctx, part);
    // The last row keeps the line's own line end; a row cut out of the
    // middle, or the end of a piece that has none, gets one.
    if (part.back() != '\n') {
      PutText(ctx, "\n");
    }
  }
  return rows;
}

void PrintCode(int fd, const char* name, RunContext* ctx) {
  long body_limit = static_cast<long>(ctx->PageLength) - kPageFrameRows;
  long page = 1;
  long number = 1;
  PrintTopMargin(ctx);
  SetHeaderLine(name, page, ctx);
  long rows = static_cast<long>(ctx->TopMargin) + 1;

  LineReader reader(fd, LineReader::BlockSizeForFile(fd));
  std::string_view line;
  while (!ctx->Out.Failed() && reader.Next(&line)) {
    rows += PutLine(line, number, ctx);
    // A line that wraps past the limit finishes on this page, which is
    // then longer by its extra rows.
    if (rows > body_limit) {
      ClosePage(ctx);
      ++page;
      PrintTopMargin(ctx);
      SetHeaderLine(name, page, ctx);
      rows = static_cast<long>(ctx->TopMargin) + 1;
    }
    ++number;
  }
  // The last page is filled to its full length.
  for (; rows <= body_limit; ++rows) {
    PutText(ctx, "\n");
  }
  ClosePage(ctx);
  ReportReadError(reader, name, ctx);
}

}  // namespace qvx
