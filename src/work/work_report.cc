/*
 * Reports how code changed between two work files. ExtractWork loads both files into lists held by
 * the run context, has DiffWorkLists match them by name, then prints a line per result, the totals
 * and the rates. The matching step also adds to the work totals in the context, so the totals and
 * rate lines must come after it. Nothing here clears those totals first, so they include whatever
 * they held on entry.
 */
#include "work/work_report.h"

#include <string>

#include "report/blocks.h"
#include "work/work_reader.h"

namespace qvx {

namespace {

// One rate line: the six work totals divided by `period`, after an empty
// line when `first`.
void ShowRate(bool first, double period, const char* label, RunContext* ctx) {
  if (first) {
    PutText(ctx, "\n");
  }
  // The division has no guard of its own, so the caller must pass a nonzero period.
  Print(ctx, "  %s %8.1f %8.1f %8.1f %8.1f %8.1f %9.1f %s\n", pstate[kTot],
        static_cast<double>(ctx->WorkDeltaLoc) / period,
        static_cast<double>(ctx->WorkDeltaEloc) / period,
        static_cast<double>(ctx->WorkDeltaComments) / period,
        static_cast<double>(ctx->WorkDeltaBlanks) / period,
        static_cast<double>(ctx->WorkDeltaLines) / period,
        static_cast<double>(ctx->WorkDeltaBytes) / period, label);
}

}  // namespace

void DiffDataShow(const FileData& record, RunContext* ctx) {
  Print(ctx, "  %s %8ld %8ld %8ld %8ld %8ld %9ld %s\n", pstate[record.state],
        record.loc, record.eloc, record.comments, record.blanks, record.lines,
        record.size, record.name.c_str());
}

void ExtractWork(const char* ancestor, const char* latest, RunContext* ctx,
                 int banner) {
  if (banner) {
    ShowHeader(ctx);
  }
  PutText(ctx, "\n");
  PutCentered(ctx, "~~ Code Work Analysis ~~");
  PutText(ctx, "\n");

  // Stays 0 when a load fails or the two times are equal, which keeps the rate lines and their
  // divisions from running.
  long dt = 0;
  Llist<FileData> result;
  long ancestor_time = 0;
  long latest_time = 0;
  // A failed ancestor load means the latest file is not opened, yet the totals line further down
  // is still printed.
  if (!LoadWorkFile(ancestor, &ancestor_time, &ctx->AncestorWork, ctx)) {
    PrintErr(ctx, "  \nError: Failed to load work file, %s\n", ancestor);
  } else if (!LoadWorkFile(latest, &latest_time, &ctx->LatestWork, ctx)) {
    PrintErr(ctx, "  \nError: Failed to load work file, %s\n", latest);
  } else {
    // The times are the work files' creation times, saturated to 32 bits,
    // so the difference cannot overflow.
    dt = latest_time - ancestor_time;
    if (dt != 0) {
      // The calendar texts end with a line end, as asctime's do.
      Print(ctx, "  Ancestor File: %-31s  %s\n", ancestor,
            CtimeText(ancestor_time).c_str());
      Print(ctx, "  'Latest' File: %-31s  %s\n\n", latest,
            CtimeText(latest_time).c_str());
      // A latest file older than the ancestor makes this negative, and the hours and rates then
      // change sign with it.
      double seconds = static_cast<double>(dt);
      Print(ctx,
            "      Work Time: %10.2f Hrs.  %10.2f (8 Hr.) Days  %10.2f Days "
            "\n\n",
            seconds / 3600.0, seconds / 28800.0, seconds / 86400.0);
    }
    DiffWorkLists(&ctx->AncestorWork, &ctx->LatestWork, &result, ctx);
    for (const auto& [name, record] : result) {
      DiffDataShow(record, ctx);
    }
  }

  Print(ctx, "  %s%s\n", kDashText, kDashText);
  Print(ctx, "  %s %8ld %8ld %8ld %8ld %8ld %9ld %s\n", pstate[kTot],
        ctx->WorkDeltaLoc, ctx->WorkDeltaEloc, ctx->WorkDeltaComments,
        ctx->WorkDeltaBlanks, ctx->WorkDeltaLines, ctx->WorkDeltaBytes, "");
  if (dt != 0) {
    double seconds = static_cast<double>(dt);
    // With 7200 seconds between the files and 10 lines of code gained, the periods are 2, 0.25 and
    // 0.083, so LoC shows 5.0 an hour, 40.0 an 8-hour day and 120.0 a day.
    ShowRate(true, seconds / 3600.0, "Per Hour", ctx);
    ShowRate(false, seconds / 28800.0, "(8 Hr.) Day", ctx);
    ShowRate(false, seconds / 86400.0, "Day", ctx);
  }

  // Failed loads reach this too, so an ancestor list already filled is released when the latest
  // file cannot be opened.
  ctx->AncestorWork.Destroy();
  ctx->LatestWork.Destroy();
  result.Destroy();
  if (banner) {
    UnderscoreRule(ctx, true);
  }
}

}  // namespace qvx
