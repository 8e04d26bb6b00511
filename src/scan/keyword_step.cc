// The keyword and operator step: counts keywords, operators, braces and
// directives at each code character and triggers the recognisers.

#include <cstring>

#include "notice/notice.h"
#include "recognise/class_name.h"
#include "recognise/function.h"
#include "recognise/macro.h"
#include "scan/line_record.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {

// The character before position i; position 0 has none.
inline char Before(const char* text, long i) {
  return i > 0 ? text[i - 1] : '\0';
}

// Start sets: what may stand before a keyword's first letter.
bool StartsWord(char first, char before, long i) {
  if (i == 0) {
    return true;
  }
  if (IsBlank(before) || before == ';') {
    return true;
  }
  switch (first) {
    case 'b':
    case '_':
      return false;
    case 'm':
      return before == ')';
    case 'o':
      return before == ')' || before == '=' || before == '(';
    default:
      return before == ')' || before == '=';
  }
}

// True when the letters of `word` stand at position i. Returns the position
// just after them in *after.
inline bool Word(const char* text, long i, const char* word, long* after) {
  long k = 0;
  for (; word[k] != '\0'; ++k) {
    if (text[i + k] != word[k]) {
      return false;
    }
  }
  *after = i + k;
  return true;
}

inline bool E1(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
inline bool E2(char c) {
  return E1(c) || c == '(' || c == '[' || c == ';' || c == ')';
}
inline bool E3(char c) {
  return E1(c) || c == '(' || c == '[' || c == ')';
}
inline bool E4(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '(' || c == '[' || c == ')';
}
inline bool E5(char c) {
  return E4(c) || c == ';';
}
inline bool E6(char c) {
  return E1(c) || c == '(' || c == ')' || c == ';';
}
inline bool E7(char c) {
  return E1(c) || c == '(' || c == '[';
}
// The end set of struct, enum and const (const takes '(' for '{').
inline bool EStruct(char c) {
  return E1(c) || c == '{';
}

}  // namespace

int KeywordTermin(const char* text, long position, long* counter, char c1,
                  char c2) {
  long q = position;
  while (IsBlank(text[q])) {
    ++q;
  }
  char c = text[q];
  if (c == c1 || c == c2 || c == '\r') {
    ++*counter;
    return 1;
  }
  return 0;
}

namespace {

#define KT(c1, c2) KeywordTermin(text, after, &scratch, c1, c2)

// A C++ keyword: the notice in a C file, nothing elsewhere.
inline void CppOnly(const LineRecord& rec, const char* word, bool ends,
                    RunContext* ctx) {
  if (ends && ctx->CFile) {
    CPP_Symbol(rec.line, word, ctx);
  }
}

// The struct and enum body test: what follows the keyword on this line.
void BodyTest(const char* text, long after, int* state, long* count) {
  *state = 2;
  for (long q = after;; ++q) {
    char c = text[q];
    if (c == '\0' || c == '\n' || c == '\r') {
      return;
    }
    if (c == ';' || c == ')' || c == ',' || c == '=') {
      *state = 0;
      return;
    }
    if (c == '{') {
      ++*count;
      *state = 1;
      return;
    }
  }
}

// The class test in a file that is not a C file.
void ClassTest(const char* text, long after, RunContext* ctx) {
  for (long q = after;; ++q) {
    char c = text[q];
    if (c == ';' || c == '>') {
      return;
    }
    if (c == '{' || c == '\0' || c == '\n' || c == '\r') {
      break;
    }
  }
  ctx->ClassDepthReset = 1;
  ctx->InClassBody = 1;
  GetClassname(text, after, ctx);
}

// Kept out of line so that the step stays light for punctuation.
[[gnu::noinline]] void Keyword(LineRecord* rec, long i, RunContext* ctx) {
  const char* text = rec->text;
  char c = text[i];
  if (!StartsWord(c, Before(text, i), i)) {
    return;
  }
  long after = 0;
  long scratch = 0;
  switch (c) {
    case '_':
      if (Word(text, i, "_exit", &after)) {
        KeywordTermin(text, after, &ctx->UnderscoreExitCount, '(', '\n');
      }
      break;
    case 'a':
      if (Word(text, i, "abort", &after)) {
        KeywordTermin(text, after, &ctx->AbortCount, '(', '\n');
      } else if (Word(text, i, "alloc", &after)) {
        KeywordTermin(text, after, &ctx->AllocCount, '(', '\n');
      } else if (Word(text, i, "asm", &after)) {
        CppOnly(*rec, "asm", E2(text[after]), ctx);
      }
      break;
    case 'b':
      if (Word(text, i, "bool", &after)) {
        CppOnly(*rec, "bool", E2(text[after]), ctx);
      } else if (Word(text, i, "break", &after)) {
        if (IsBlank(text[after]) || KT(';', '\n')) {
          ++ctx->BreakCount;
          ++ctx->FuncBreakCount;
        }
      }
      break;
    case 'c':
      if (Word(text, i, "calloc", &after)) {
        KeywordTermin(text, after, &ctx->AllocCount, '(', '\n');
      } else if (Word(text, i, "case", &after)) {
        if (E1(text[after])) {
          ++ctx->CaseCount;
          ++ctx->FuncCaseCount;
        }
      } else if (Word(text, i, "catch", &after)) {
        CppOnly(*rec, "catch", E2(text[after]), ctx);
      } else if (Word(text, i, "class", &after)) {
        if (E1(text[after])) {
          if (ctx->CFile) {
            CPP_Symbol(rec->line, "class", ctx);
          } else {
            ClassTest(text, after, ctx);
          }
        }
      } else if (Word(text, i, "const_cast", &after)) {
        CppOnly(*rec, "const_cast", E2(text[after]), ctx);
      } else if (Word(text, i, "const", &after)) {
        char e = text[after];
        if (E1(e) || e == '(') {
          ++ctx->ConstCount;
        }
      }
      break;
    case 'd':
      if (Word(text, i, "default", &after)) {
        if (IsBlank(text[after]) || KT(':', '\n')) {
          ++ctx->DefaultCount;
          ++ctx->FuncDefaultCount;
        }
      } else if (Word(text, i, "delete", &after)) {
        if (E7(text[after])) {
          if (ctx->CFile) {
            CPP_Symbol(rec->line, "delete", ctx);
          } else {
            ++ctx->DeleteCount;
          }
        }
      } else if (Word(text, i, "do", &after)) {
        if (E1(text[after])) {
          ScopeKeywordMet(*rec, 1, after - 1, ctx);
          ++ctx->DoCount;
        }
      } else if (Word(text, i, "dynamic_cast", &after)) {
        CppOnly(*rec, "dynamic_cast", E2(text[after]), ctx);
      }
      break;
    case 'e':
      if (Word(text, i, "else", &after)) {
        if (E1(text[after])) {
          ScopeKeywordMet(*rec, 2, after - 1, ctx);
          ++ctx->ElseCount;
        }
      } else if (Word(text, i, "enum", &after)) {
        if (EStruct(text[after])) {
          BodyTest(text, after, &ctx->EnumState, &ctx->EnumCount);
        }
      } else if (Word(text, i, "exit", &after)) {
        KeywordTermin(text, after, &ctx->ExitCount, '(', '\n');
      }
      break;
    case 'f':
      if (Word(text, i, "false", &after)) {
        CppOnly(*rec, "false", E2(text[after]), ctx);
      } else if (Word(text, i, "for", &after)) {
        if (KeywordTermin(text, after, &ctx->ForCount, '(', '\n')) {
          ScopeKeywordMet(*rec, 3, after - 1, ctx);
        }
      } else if (Word(text, i, "free", &after)) {
        KeywordTermin(text, after, &ctx->FreeCount, '(', '\n');
      } else if (Word(text, i, "friend", &after)) {
        if (E1(text[after])) {
          if (ctx->CFile) {
            CPP_Symbol(rec->line, "friend", ctx);
          } else {
            ctx->FriendPending = 1;
            ++ctx->FriendCount;
          }
        }
      }
      break;
    case 'g':
      if (Word(text, i, "goto", &after) && E1(text[after])) {
        if (RaiseNotice(ctx, NoticeGoto) && ctx->NoticeMode) {
          Print(ctx, kMsgGoto, ctx->PhysicalLines);
        }
        ++ctx->FuncGotoCount;
        ++ctx->GotoCount;
      }
      break;
    case 'i':
      if (Word(text, i, "if", &after) &&
          KeywordTermin(text, after, &ctx->IfCount, '(', '\n')) {
        ctx->InIfCondition = 1;
        ScopeKeywordMet(*rec, 4, after - 1, ctx);
        ++ctx->FuncIfCount;
      }
      break;
    case 'm':
      if (Word(text, i, "malloc", &after)) {
        KeywordTermin(text, after, &ctx->AllocCount, '(', '\n');
      } else if (Word(text, i, "mutable", &after)) {
        CppOnly(*rec, "mutable", E2(text[after]), ctx);
      }
      break;
    case 'n':
      if (Word(text, i, "namespace", &after)) {
        CppOnly(*rec, "namespace", E2(text[after]), ctx);
      } else if (Word(text, i, "new", &after)) {
        if (E2(text[after])) {
          if (ctx->CFile) {
            CPP_Symbol(rec->line, "new", ctx);
          } else {
            ++ctx->NewCount;
          }
        }
      }
      break;
    case 'o':
      if (Word(text, i, "operator", &after)) {
        CppOnly(*rec, "operator", E6(text[after]), ctx);
      } else if (Word(text, i, "overload", &after)) {
        CppOnly(*rec, "overload", E6(text[after]), ctx);
      }
      break;
    case 'p':
      if (Word(text, i, "private", &after)) {
        CppOnly(*rec, "private", E3(text[after]), ctx);
      } else if (Word(text, i, "protected", &after)) {
        CppOnly(*rec, "protected", E3(text[after]), ctx);
      } else if (Word(text, i, "public", &after)) {
        CppOnly(*rec, "public", E3(text[after]), ctx);
      }
      break;
    case 'r':
      if (Word(text, i, "realloc", &after)) {
        char e = text[after];
        if ((e == '(' || IsBlank(e)) && RaiseNotice(ctx, NoticeRealloc) &&
            ctx->NoticeMode) {
          Print(ctx, kMsgRealloc, ctx->PhysicalLines);
        }
      } else if (Word(text, i, "reinterpret_cast", &after)) {
        CppOnly(*rec, "reinterpret_cast", E2(text[after]), ctx);
      } else if (Word(text, i, "return", &after)) {
        char e = text[after];
        if (IsBlank(e) || e == ';') {
          ++ctx->ReturnCount;
        } else {
          KeywordTermin(text, after, &ctx->ReturnCount, '(', '\n');
        }
      }
      break;
    case 's':
      if (Word(text, i, "static_cast", &after)) {
        CppOnly(*rec, "static_cast", E2(text[after]), ctx);
      } else if (Word(text, i, "struct", &after)) {
        if (EStruct(text[after])) {
          BodyTest(text, after, &ctx->StructState, &ctx->StructCount);
        }
      } else if (Word(text, i, "switch", &after)) {
        if (E1(text[after]) || KT('(', '\n')) {
          ++ctx->SwitchCount;
          ++ctx->FuncSwitchCount;
        }
      }
      break;
    case 't':
      if (Word(text, i, "template", &after)) {
        char e = text[after];
        if (ctx->CFile && (e == ' ' || e == '\n' || e == '\r' || e == '<')) {
          CPP_Symbol(rec->line, "template", ctx);
        } else if (KeywordTermin(text, after, &ctx->TemplateCount, '<', '\n')) {
          ctx->TemplateText.assign(text, static_cast<size_t>(rec->scan_length));
          ctx->TemplatePending = 1;
        }
      } else if (Word(text, i, "this", &after)) {
        CppOnly(*rec, "this", E4(text[after]), ctx);
      } else if (Word(text, i, "throw", &after)) {
        CppOnly(*rec, "throw", E4(text[after]), ctx);
      } else if (Word(text, i, "true", &after)) {
        CppOnly(*rec, "true", E4(text[after]), ctx);
      } else if (Word(text, i, "try", &after)) {
        CppOnly(*rec, "try", E4(text[after]), ctx);
      } else if (Word(text, i, "typedef", &after)) {
        if (E1(text[after])) {
          ctx->TypedefPending = 1;
          ++ctx->TypedefCount;
        }
      } else if (Word(text, i, "typeid", &after)) {
        CppOnly(*rec, "typeid", E4(text[after]), ctx);
      }
      break;
    case 'u':
      if (Word(text, i, "union", &after)) {
        KeywordTermin(text, after, &ctx->UnionCount, '{', '\n');
      } else if (Word(text, i, "using", &after)) {
        CppOnly(*rec, "using", true, ctx);
      }
      break;
    case 'v':
      if (Word(text, i, "virtual", &after)) {
        CppOnly(*rec, "virtual", E5(text[after]), ctx);
      }
      break;
    case 'w':
      if (Word(text, i, "wchar_t", &after)) {
        CppOnly(*rec, "wchar_t", E5(text[after]), ctx);
      } else if (Word(text, i, "while", &after) &&
                 KeywordTermin(text, after, &ctx->WhileCount, '(', '\n')) {
        ctx->InWhileCondition = 1;
        ScopeKeywordMet(*rec, 5, after - 1, ctx);
        ++ctx->FuncWhileCount;
      }
      break;
  }
}

#undef KT

inline void EndStructState(RunContext* ctx) {
  if (ctx->StructState == 1 || ctx->StructState == 2) {
    ctx->StructState = 0;
  }
  if (ctx->EnumState == 1 || ctx->EnumState == 2) {
    ctx->EnumState = 0;
  }
}

inline void Comparison(RunContext* ctx) {
  if (ctx->InIfCondition || ctx->InWhileCondition) {
    ++ctx->FuncComparisonCount;
  }
}

// A '+' or '-' that ends "++" or "--" before something other than a blank,
// a tab, ';', ')' or ','.
void PreStep(const LineRecord& rec, long i, RunContext* ctx) {
  const char* text = rec.text;
  char c = text[i];
  if (!ctx->NoticeMode || Before(text, i) != c) {
    return;
  }
  char next = text[i + 1];
  if (IsBlank(next) || next == ';' || next == ')' || next == ',') {
    return;
  }
  bool plus = c == '+';
  if (ctx->InMacro) {
    Print(ctx, plus ? kMsgPreIncrementMacro : kMsgPreDecrementMacro,
          ctx->PhysicalLines);
  } else if (RaiseNotice(ctx, plus ? NoticePreIncrement : NoticePreDecrement)) {
    Print(ctx, plus ? kMsgPreIncrement : kMsgPreDecrement, ctx->PhysicalLines);
  }
}

void Assignment(RunContext* ctx) {
  bool if_tested = false;
  if (ctx->NoticeMode && ctx->InIfCondition) {
    if_tested = true;
    if (RaiseNotice(ctx, NoticeAssignInIf)) {
      Print(ctx, kMsgAssignInIf, ctx->PhysicalLines);
    }
  }
  if (ctx->InWhileCondition && !if_tested &&
      RaiseNotice(ctx, NoticeAssignInWhile) && ctx->NoticeMode) {
    Print(ctx, kMsgAssignInWhile, ctx->PhysicalLines);
  }
}

// The '#' of a directive.
[[gnu::noinline]] void Directive(LineRecord* rec, long* i, RunContext* ctx) {
  const char* text = rec->text;
  ctx->PreprocessorLine = 1;
  if (*i != 0 && !IsBlank(text[*i - 1])) {
    return;  // token pasting and stringizing
  }
  long q = *i + 1;
  while (IsBlank(text[q])) {
    // The blanks passed here are not counted as spaces.
    if (text[q] == ' ') {
      --ctx->SpaceCount;
    }
    ++q;
  }
  *i = q - 1;
  ++ctx->PreprocessorCount;
  long after = 0;
  if (Word(text, q, "define", &after) && E1(text[after])) {
    ++ctx->DefineCount;
    ctx->DefineLine = 1;
    ctx->MacroName.clear();
    long n = after;
    while (IsBlank(text[n])) {
      ++n;
    }
    long start = n;
    while (text[n] != '\0' && !IsBlank(text[n]) && text[n] != '(' &&
           text[n] != '\n' && text[n] != '\r') {
      ++n;
    }
    long length = n - start < 79 ? n - start : 79;
    ctx->MacroName.assign(text + start, static_cast<size_t>(length));
    if (text[n] == '(') {
      ctx->InMacro = 1;
      MacroBegin(ctx);
      ++ctx->MacroCount;
    }
  } else if (Word(text, q, "include", &after) && E1(text[after])) {
    ++ctx->IncludeCount;
  }
}

}  // namespace

void KeywordStep(LineRecord* rec, long* pos, RunContext* ctx) {
  const char* text = rec->text;
  long i = *pos;
  char c = text[i];
  switch (c) {
    case '(':
      if (SingleChar(text, '(')) {
        rec->non_effective = 1;
        ++ctx->ParenOnlyLines;
      }
      ctx->FriendPending = 0;
      EndStructState(ctx);
      ++ctx->OpenParenCount;
      ++ctx->ParenDepth;
      FunctionNameHook(*rec, i, ctx);
      break;
    case ')': {
      if (SingleChar(text, ')')) {
        rec->non_effective = 1;
        ++ctx->ParenOnlyLines;
      }
      EndStructState(ctx);
      if (ctx->BraceDepth <= 0 && ctx->FunctionPending &&
          NextCharAt(text, i) == ';') {
        ctx->FunctionPending = 0;  // a declaration, not a definition
      }
      ++ctx->CloseParenCount;
      long before = ctx->ParenDepth--;
      if (ctx->InIfCondition && before == 1) {
        ctx->InIfCondition = 0;
      }
      if (ctx->InWhileCondition && ctx->ParenDepth == 0) {
        ctx->InWhileCondition = 0;
      }
      ScopeArm(*rec, i, ctx);
      break;
    }
    case '[':
      ++ctx->OpenBracketCount;
      ++ctx->BracketDepth;
      break;
    case ']':
      ++ctx->CloseBracketCount;
      --ctx->BracketDepth;
      break;
    case ';':
      ctx->TypedefPending = 0;
      EndStructState(ctx);
      if (ctx->FunctionPending && ctx->BraceDepth <= 0 &&
          !ctx->KrDeclarationSeen && !ctx->NonAnsiHeader) {
        ctx->KrDeclarationSeen = 1;
      }
      ++ctx->SemicolonCount;
      if (ctx->FriendPending) {
        FriendClassNotice(*rec, i, ctx);
        ctx->FriendPending = 0;
      }
      break;
    case '.':
      if (ctx->NoticeMode) {
        char b = Before(text, i);
        if ((IsBlank(b) || b == ',' || b == '(') && text[i + 1] == '.' &&
            text[i + 2] == '.') {
          char e = text[i + 3];
          if (IsBlank(e) || e == ')') {
            ctx->EllipsisSeen = 1;
          }
        }
      }
      break;
    case '+':
    case '-':
      PreStep(*rec, i, ctx);
      break;
    case '?':
      if (RaiseNotice(ctx, NoticeQuestionMark) && ctx->NoticeMode) {
        Print(ctx, kMsgQuestionMark, ctx->PhysicalLines);
      }
      break;
    case '=': {
      char b = Before(text, i);
      if (b == '=' || b == '!' || b == '<' || b == '>') {
        Comparison(ctx);
      } else if (text[i + 1] != '=') {
        Assignment(ctx);
      }
      break;
    }
    case '<': {
      char n = text[i + 1];
      if (n != '=' && n != '<' && n != '-' && Before(text, i) != '<') {
        Comparison(ctx);
      }
      break;
    }
    case '>': {
      char n = text[i + 1];
      char b = Before(text, i);
      if (n != '=' && n != '>' && b != '>' && b != '-') {
        Comparison(ctx);
      }
      break;
    }
    case '|':
      if (Before(text, i) == '|') {
        ++ctx->FuncLogicalCount;
      }
      break;
    case '&':
      if (Before(text, i) == '&' && ctx->BraceDepth > 0 && !ctx->InClassBody) {
        ++ctx->FuncLogicalCount;
      }
      break;
    case '{':
      OpenBrace(rec, i, ctx);
      break;
    case '}':
      CloseBrace(rec, i, ctx);
      break;
    case '#':
      Directive(rec, pos, ctx);
      break;
    default:
      if ((c >= 'a' && c <= 'w') || c == '_') {
        Keyword(rec, i, ctx);
      }
      break;
  }
}

}  // namespace qvx
