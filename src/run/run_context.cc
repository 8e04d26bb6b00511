#include "run/run_context.h"

#include <cstdarg>
#include <cstdio>

namespace qvx {

void Print(RunContext* ctx, const char* format, ...) {
  va_list args;
  va_start(args, format);
  VEmit(ctx->Out, format, args);
  va_end(args);
}

void PrintErr(RunContext* ctx, const char* format, ...) {
  // Once the report could not be written, nothing more is printed.
  if (ctx->Out.Failed() || !ctx->Out.Flush()) {
    return;
  }
  va_list args;
  va_start(args, format);
  VEmit(ctx->Err, format, args);
  va_end(args);
  ctx->Err.Flush();
}

}  // namespace qvx
