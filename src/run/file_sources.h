#pragma once

#include <string>

#include "run/run_context.h"
#include "work/llist.h"

namespace qvx {

/// Opens the -F list named by SourceSpec. Returns false, after reporting
/// it, when the list cannot be opened.
bool OpenFileList(RunContext* ctx);

/// The next name of the -F list: its next line up to the first blank, tab,
/// CR or LF. False at the end of the list.
bool NextListName(RunContext* ctx, std::string* name);

/// The directory of -r: the last word of the command line, or "." when
/// that word is the extension list itself.
std::string RecursionDirectory(int argc, char** argv, RunContext* ctx);

/// Walks `directory` and its sub-directories and adds every entry whose
/// extension is in `extensions` to `list`. False when `directory` cannot
/// be opened (reported).
bool ReadDir(Llist<NameData>* list, const std::string& directory,
             const std::string& extensions, RunContext* ctx);

/// Prints one path of the walk's result: "  %s\n".
void FileShow(const NameData& entry, RunContext* ctx);

/// The -R listing of the walk's result.
void ShowRecursiveFiles(RunContext* ctx);

}  // namespace qvx
