#include "recognise/macro.h"

#include "report/blocks.h"

namespace qvx {

void MacroBeginBlock(const char* name, RunContext* ctx) {
  if (ctx->NoticeMode) {
    UnderscoreRule(ctx);
  }
  Print(ctx, "\n  Macro ..: %-44sBegin Line %7ld\n", name, ctx->PhysicalLines);
  if (ctx->NoticeMode) {
    PutText(ctx, "\n");
    PutCentered(ctx, "~~ Macro Quality Notices ~~");
  }
}

void EmitMacro(const char* name, RunContext* ctx) {
  Print(ctx, "  Macro   : %s\n", name);
  if (!ctx->FunctionPending && ctx->FunctionMode) {
    PutText(ctx, "\n");
  }
}

void MacroEnd(const char* name, RunContext* ctx) {
  Print(ctx, "\n  Macro ..: %-46sEnd Line %7ld\n\n", name, ctx->PhysicalLines);
  if (ctx->NoticeMode) {
    UnderscoreRule(ctx);
  }
}

void MacroBegin(RunContext* ctx) {
  if (ctx->MacroMode) {
    if (ctx->NoticeMode) {
      MacroBeginBlock(ctx->MacroName.c_str(), ctx);
    } else {
      EmitMacro(ctx->MacroName.c_str(), ctx);
    }
  }
  // One text holds the names: an append costs less than a node of a
  // sorted list with two copies of the name and a search of its tree.
  ctx->MacroList.append(ctx->MacroName).push_back('\n');
}

void MacroEndLine(RunContext* ctx) {
  ctx->InMacro = 0;
  ctx->FunctionPending = 0;
  if (ctx->MacroMode && ctx->NoticeMode) {
    MacroEnd(ctx->MacroName.c_str(), ctx);
  }
}

}  // namespace qvx
