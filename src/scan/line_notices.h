#pragma once

#include "run/run_context.h"

namespace qvx {

/// ScopeKeywordMet for a scope keyword other than do (2 else ... 5 while),
/// met on `line`: the keyword waits for what follows it, at the parenthesis
/// depth where it stands.
inline void ScopeKeywordWaits(long line, int keyword, RunContext* ctx) {
  ctx->ScopeKeyword = keyword;
  ctx->ScopeKeywordLine = line;
  ctx->ScopeParenDepth = ctx->ParenDepth;
}

/// ArmScopeCheck once the character after the ')' is known: `next` is the
/// first character after it that is neither a blank nor in a comment.
/// True when the scope state changed.
inline bool ArmScopeCheckBefore(char next, RunContext* ctx) {
  if (next == '{' || (ctx->ScopeKeyword == 5 && next == ';')) {
    ctx->ScopeKeyword = 0;
    ctx->ScopeCheckLine = 0;
    return true;
  }
  if (ctx->ParenDepth == ctx->ScopeParenDepth) {
    ctx->ScopeCheckLine = ctx->PhysicalLines;
    return true;
  }
  ctx->ScopeCheckLine = 0;
  return false;
}

}  // namespace qvx
