#include "scan/line_scanner.h"

#include "notice/notice.h"
#include "recognise/class_name.h"
#include "recognise/macro.h"
#include "scan/line_record.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {

// An even run of backslashes before position i: the quote at i is real.
bool Unescaped(const char* text, long i) {
  long count = 0;
  for (long j = i - 1; j >= 0 && text[j] == '\\'; --j) {
    ++count;
  }
  return count % 2 == 0;
}

// The -d and -C traces, printed before the line's counters move.
void LineTraces(const LineRecord& rec, RunContext* ctx) {
  if (ctx->DeterministicMode) {
    Print(ctx, "\n  Line %ld: %s  LOC Type(s):", ctx->PhysicalLines, rec.text);
    if (rec.blank) {
      PutText(ctx, " <Blank>");
    }
    if (rec.has_code && rec.non_effective) {
      PutText(ctx, " <Code Non-Effective>");
    }
    if (rec.has_code && !rec.non_effective) {
      PutText(ctx, " <Code>");
    }
    if (rec.has_block_comment) {
      PutText(ctx, " <C Comment>");
    }
    if (ctx->InLineComment) {
      PutText(ctx, " <C++ Comment>");
    }
    PutText(ctx, "\n");
  }
  if (ctx->CommentDocMode && (rec.has_block_comment || ctx->InLineComment)) {
    Print(ctx, "  %s", Ltrim(rec.text));
  }
}

// The -t trace of a code line while a template waits for its declaration.
void TemplateTrace(const LineRecord& rec, RunContext* ctx) {
  if (!ctx->TemplatePending || !ctx->TemplateMode || !ctx->FunctionMode) {
    return;
  }
  const char* start = Ltrim(rec.text);
  long skipped = start - rec.text;
  long shown = rec.scan_length - skipped;
  if (shown < 0) {
    shown = 0;
  }
  std::string line(start, static_cast<size_t>(shown));
  Print(ctx, "  %-59s Line %7ld\n", line.c_str(), ctx->PhysicalLines);
}

void LineLengthNotice(const LineRecord& rec, RunContext* ctx) {
  if (rec.scan_length > 80 && RaiseNotice(ctx, NoticeLineLength) &&
      ctx->NoticeMode) {
    Print(ctx, kMsgLineLength, ctx->PhysicalLines, rec.scan_length);
    if (!ctx->FunctionPending) {
      PutText(ctx, "\n");
    }
  }
}

}  // namespace

void ParseLine(std::string_view piece, long line, RunContext* ctx) {
  const char* text = piece.data();
  if (text == nullptr) {
    return;
  }
  LineRecord rec{text, static_cast<long>(piece.size()), 0, line};
  if (!ctx->KeyStringFound && ctx->KeyStringSet &&
      piece.find(ctx->KeyString) != std::string_view::npos) {
    ctx->KeyStringFound = 1;
  }
  if (ctx->BraceDepth < 0) {
    ctx->BraceDepth = 0;
  }
  rec.scan_length = rec.length > 0 && text[rec.length - 1] == '\n'
                        ? rec.length - 1
                        : rec.length;
  ctx->CharCount += rec.scan_length;
  if (ctx->InBlockComment) {
    rec.has_block_comment = 1;
    rec.blank = 0;
  }
  LineLengthNotice(rec, ctx);
  if (ctx->ClassNamePending) {
    GetClassname(text, 0, ctx);
  }

  for (long i = 0; i < rec.scan_length; ++i) {
    char c = text[i];
    if (rec.blank && IsVisible(c)) {
      rec.first_visible = i;
      rec.blank = 0;
    }
    if (!rec.blank && !rec.has_code && !ctx->InBlockComment &&
        !ctx->InLineComment && c != '/') {
      rec.has_code = 1;
    }
    switch (c) {
      case '\t':
        break;
      case ' ':
        ++ctx->SpaceCount;
        break;
      case '"':
        if (!ctx->InBlockComment && !ctx->InLineComment &&
            !ctx->InCharLiteral && Unescaped(text, i)) {
          ctx->InString = !ctx->InString;
        }
        break;
      case '\'':
        if (!ctx->InBlockComment && !ctx->InString && !ctx->InLineComment &&
            Unescaped(text, i)) {
          ctx->InCharLiteral = !ctx->InCharLiteral;
        }
        break;
      case '/':
        if (!ctx->InString && !ctx->InBlockComment && !ctx->InCharLiteral &&
            !ctx->InLineComment) {
          if (text[i + 1] == '*') {
            rec.has_block_comment = 1;
            ctx->BlockCommentStartLine = line;
            ctx->InBlockComment = 1;
          } else if (text[i + 1] == '/') {
            ctx->InLineComment = 1;
            ++ctx->CommentLines;
          }
        }
        break;
      case '*':
        // The '*' of an opener may close its own comment: "/*/" ends at once.
        if (ctx->InBlockComment && !ctx->InString && !ctx->InCharLiteral &&
            !ctx->InLineComment && text[i + 1] == '/') {
          rec.has_block_comment = 1;
          ctx->InBlockComment = 0;
          ctx->CommentLines += line - ctx->BlockCommentStartLine + 1;
        }
        break;
      default:
        if (!ctx->InBlockComment && !ctx->InLineComment && !ctx->InString &&
            !ctx->InCharLiteral) {
          ScopeTest(rec, i, ctx);
          KeywordStep(&rec, &i, ctx);
        }
        break;
    }
    // The '#' step may have moved i; the character read here still counts.
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
      rec.last_visible = c;
    }
  }

  LineTraces(rec, ctx);
  if (rec.blank) {
    ++ctx->BlankLines;
  }
  if (rec.has_code) {
    TemplateTrace(rec, ctx);
    ++ctx->CodeLines;
    ctx->PrevCodeLine.assign(text, static_cast<size_t>(rec.length));
  }
  if (rec.last_visible == '\\') {
    return;  // the line continues on the next one
  }
  if (ctx->InMacro) {
    MacroEndLine(ctx);
  }
  ctx->PreprocessorLine = 0;
  ctx->TypedefPending = 0;
  ctx->DefineLine = 0;
  ctx->InLineComment = 0;
}

}  // namespace qvx
