/*
 * Takes a class name out of a source line, counts the class and reports it. GetClassname collects
 * the name into ClassName, or sets ClassNamePending when the line ends or a comment intervenes
 * first. For a counted class it calls EmitClassName if IdentifyClasses is set, and clears
 * TemplatePending only afterwards, because the report's form depends on it.
 */
#include "recognise/class_name.h"

#include <cstring>
#include <string>

#include "report/blocks.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {

// The ':' ends a name before a base list: "Foo:public Bar" yields "Foo".
bool EndsName(char c) {
  return c == '\n' || c == '\0' || c == ' ' || c == '{' || c == '\t' ||
         c == ':';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

void EmitClassName(const char* text, RunContext* ctx) {
  if (ctx->TemplateMode && ctx->TemplatePending) {
    Print(ctx, "  %-59s Line %7ld\n\n", TemplateLineText(text).c_str(),
          ctx->PhysicalLines);
    return;
  }
  if (ctx->TemplateMode) {
    Print(ctx, "\n  Class: %s\n", ctx->ClassName.c_str());
  } else if (ctx->TemplatePending) {
    Print(ctx, "\n  Class   : %s\n  Template: %s\n", ctx->ClassName.c_str(),
          ctx->TemplateText.c_str());
  } else {
    Print(ctx, "\n  Class: %s\n", ctx->ClassName.c_str());
  }
  if (ctx->CommentDocMode) {
    DashRule(ctx);
  }
  if (ctx->NoticeMode) {
    PutText(ctx, "\n");
  }
}

void GetClassname(const char* text, long p, RunContext* ctx) {
  ctx->ClassName.clear();
  while (IsBlank(text[p])) {
    ++p;
  }
  char c = text[p];
  if (c == '\n' || c == '\r' || (c == '/' && text[p + 1] == '/')) {
    ctx->ClassNamePending = 1;
    return;
  }
  if (c == '/' && text[p + 1] == '*') {
    // The name must follow the comment directly.
    p = SkipComment(text, p + 2);
    if (p < 0) {
      ctx->ClassNamePending = 1;
      return;
    }
  }
  if (!EndsName(text[p])) {
    for (;; ++p) {
      char ch = text[p];
      if (ch == '\r') {
        break;
      }
      ctx->ClassName.push_back(ch);
      ctx->ClassNamePending = 0;
      // Looking one character ahead stops the loop before the terminating NUL is passed.
      if (EndsName(text[p + 1])) {
        break;
      }
    }
  }
  // A name such as "_Foo" is collected but neither counted nor reported, and TemplatePending stays
  // as it was.
  if (ctx->ClassName.empty() || !IsLetter(ctx->ClassName[0])) {
    return;
  }
  ++ctx->ClassCount;
  if (!ctx->IdentifyClasses) {
    ctx->TemplatePending = 0;
    return;
  }
  EmitClassName(text, ctx);
  ctx->TemplatePending = 0;
}

}  // namespace qvx
