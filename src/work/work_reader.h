#pragma once

#include "run/run_context.h"
#include "work/llist.h"

namespace qvx {

/// Reads the work file at `path`: stores its creation time (header line 4)
/// in `*time` and adds one record per scanned line to `list` (when given),
/// each in state Unp. Reading ends at the first record that does not scan
/// as a name and seven integers, or that the end of the file cuts short;
/// the records before it are kept. False, after reporting it, when the
/// file cannot be opened.
bool LoadWorkFile(const char* path, long* time, Llist<FileData>* list,
                  RunContext* ctx);

/// Matches the ancestor records against the latest ones by name: prints
/// the table head, marks matched latest records Prc, adds one Equ, Mod,
/// Rem or New record per file to `result` and adds each record's change to
/// the six work totals.
void DiffWorkLists(Llist<FileData>* ancestor, Llist<FileData>* latest,
                   Llist<FileData>* result, RunContext* ctx);

}  // namespace qvx
