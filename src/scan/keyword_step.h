#pragma once

#include "run/run_context.h"
#include "scan/line_notices.h"
#include "scan/line_record.h"

namespace qvx {

// The steps of ';', '(' and ')', the characters that the keyword step
// meets most, whose usual case is made in place in a run through code as
// well as through kStepTable; each rare case is a call.

/// Ends a struct or enum state that waits for its name or body.
inline void EndStructState(RunContext* ctx) {
  // Mostly neither is pending: one test for both.
  if ((ctx->StructState | ctx->EnumState) == 0) {
    return;
  }
  if (ctx->StructState == 1 || ctx->StructState == 2) {
    ctx->StructState = 0;
  }
  if (ctx->EnumState == 1 || ctx->EnumState == 2) {
    ctx->EnumState = 0;
  }
}

/// False when the brace or parenthesis c met on the line cannot stand alone
/// on it: AloneOnLine's own first test, which rules out most lines.
inline bool MayBeAlone(const LineRecord& rec, char c) {
  return rec.has_block_comment || rec.text[rec.first_visible] == c;
}

/// NextCharAt(text, i) where neither a comment nor the text's end comes
/// first: the first character after i that is no blank. '\0' where it is a
/// '/' or the end, which NextCharAt looks past.
inline char NextPlain(const char* text, long i) {
  long q = i + 1;
  while (IsBlank(text[q])) {
    ++q;
  }
  return text[q] == '/' ? '\0' : text[q];
}

/// The rare part of OpenParen: a line that may be a lone '(', and the name
/// hook where a function may begin.
void OpenParenRest(LineRecord* rec, long i, RunContext* ctx);

/// The '(' step.
inline StepResult OpenParen(LineRecord* rec, long i, RunContext* ctx) {
  ctx->FriendPending = 0;
  EndStructState(ctx);
  ++ctx->OpenParenCount;
  ++ctx->ParenDepth;
  // Inside a function body and out of a class the hook takes no name.
  if (MayBeAlone(*rec, '(') || ctx->BraceDepth <= 0 || ctx->InClassBody) {
    OpenParenRest(rec, i, ctx);
  }
  return {0, false};
}

/// The rare part of CloseParen: a line that may be a lone ')', a ')' that
/// may end a declaration, and the scope step.
StepResult CloseParenRest(LineRecord* rec, long i, RunContext* ctx,
                          bool changed);

/// The ')' step.
inline StepResult CloseParen(LineRecord* rec, long i, RunContext* ctx) {
  EndStructState(ctx);
  ++ctx->CloseParenCount;
  const long depth = --ctx->ParenDepth;
  bool changed = false;
  // The ')' that closes the outermost parenthesis ends an open condition.
  if (depth == 0 && (ctx->InIfCondition | ctx->InWhileCondition) != 0) {
    ctx->InIfCondition = 0;
    ctx->InWhileCondition = 0;
    changed = true;
  }
  if (MayBeAlone(*rec, ')') || (ctx->BraceDepth <= 0 && ctx->FunctionPending)) {
    return CloseParenRest(rec, i, ctx, changed);
  }
  if (ctx->ScopeKeyword > 0 && ctx->ScopeCheckLine == 0) {
    // The scope step, here unless a comment or the end may come first.
    char next = NextPlain(rec->text, i);
    if (next == '\0') {
      return CloseParenRest(rec, i, ctx, changed);
    }
    return {0, ArmScopeCheckBefore(next, ctx) || changed};
  }
  return {0, changed};
}

/// The end of a friend declaration.
void FriendEnd(LineRecord* rec, long i, RunContext* ctx);

/// The ';' step.
inline StepResult Semicolon(LineRecord* rec, long i, RunContext* ctx) {
  ctx->TypedefPending = 0;
  EndStructState(ctx);
  if (ctx->BraceDepth <= 0 && ctx->FunctionPending && !ctx->KrDeclarationSeen &&
      !ctx->NonAnsiHeader) {
    ctx->KrDeclarationSeen = 1;
  }
  ++ctx->SemicolonCount;
  if (ctx->FriendPending) {
    FriendEnd(rec, i, ctx);
  }
  return {0, false};
}

}  // namespace qvx
