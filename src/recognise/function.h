#pragma once

#include "run/run_context.h"
#include "scan/line_record.h"

namespace qvx {

/// Takes the name standing before the '(' at position p of `text` into
/// FunctionName; sets FunctionPending when it starts with a letter, '~'
/// or '_'. Returns the position where the name search began.
long GetFunction(const char* text, long p, RunContext* ctx);
/// GetFunction(rec.text, p, ctx) for a line's piece, which holds no NUL
/// before its length and is followed by bytes that can be read.
long GetFunctionInPiece(const LineRecord& rec, long p, RunContext* ctx);

/// Takes the name before the '(' at position i as the pending function
/// (FunctionNameHook once the '(' is known to stand at file level).
void TakeFunctionName(const LineRecord& rec, long i, RunContext* ctx);

/// At '(': takes the pending function name when the '(' is at file level.
inline void FunctionNameHook(const LineRecord& rec, long i, RunContext* ctx) {
  if (ctx->InClassBody && ctx->ClassDepthReset) {
    ctx->ClassDepthReset = 0;
    ctx->BraceDepth = 0;
  }
  if (ctx->BraceDepth > 0 || ctx->FunctionPending || ctx->PreprocessorLine ||
      ctx->TypedefPending || ctx->DefineLine) {
    return;
  }
  TakeFunctionName(rec, i, ctx);
}

/// At ';' while a friend declaration is pending.
void FriendClassNotice(const LineRecord& rec, long i, RunContext* ctx);

/// The '{' and '}' steps, with the linkage, struct and class rules.
void OpenBrace(LineRecord* rec, long i, RunContext* ctx);
void CloseBrace(LineRecord* rec, long i, RunContext* ctx);

/// The spaces of the file up to position i of the current line (the line
/// scanner counts a line's spaces when the line starts).
long SpacesBefore(const LineRecord& rec, long i, const RunContext* ctx);

/// Function begin at a file-level '{' while a name is pending: report,
/// snapshots, counters cleared.
void FunctionStart(const LineRecord& rec, long i, RunContext* ctx);

/// Function end at a '}' that returns to file level: metrics, the ten
/// checks, the report lines and the per-file and run statistics.
void FunctionFinish(const LineRecord& rec, long i, RunContext* ctx);

/// Updates the run-wide extremes with one ended function's figures (a LoC
/// of 0 counts as unset); logs them when KeepFunctionLog is set.
void KeepRunExtremes(long loc, long cyclomatic, long comparative,
                     long functional, RunContext* ctx);

/// Report lines of a function.
void FunctionBegin(RunContext* ctx);
void EmitFunction(RunContext* ctx, const char* line);
void FunctionEnd(RunContext* ctx);
void ShowFunction(long loc, long eloc, long comments, long blanks, long lines,
                  RunContext* ctx);

/// Complexity of the current function.
long GetCycloComplexity(const RunContext* ctx);
long GetTestComplexity(const RunContext* ctx);
long GetComplexity(const RunContext* ctx);

}  // namespace qvx
