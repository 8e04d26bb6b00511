#pragma once

#include "run/run_context.h"
#include "scan/line_record.h"

namespace qvx {

/// The keywords the step knows, in the order that keywords.cc numbers them:
/// what a word must spell to be one.
inline constexpr const char* kKeywordWords[] = {
    "_exit",     "abort",       "alloc",      "asm",
    "bool",      "break",       "calloc",     "case",
    "catch",     "class",       "const_cast", "const",
    "default",   "delete",      "do",         "dynamic_cast",
    "else",      "enum",        "exit",       "false",
    "for",       "free",        "friend",     "goto",
    "if",        "malloc",      "mutable",    "namespace",
    "new",       "operator",    "overload",   "private",
    "protected", "public",      "realloc",    "reinterpret_cast",
    "return",    "static_cast", "struct",     "switch",
    "template",  "this",        "throw",      "true",
    "try",       "typedef",     "typeid",     "union",
    "using",     "virtual",     "wchar_t",    "while"};

/// At a lowercase letter or '_' in code: when a keyword begins at i (the
/// character before it allows one), counts it and runs what it triggers.
/// Changed when that was a scope keyword (do, else, for, if, while), which
/// may change the condition and scope state.
StepResult Keyword(LineRecord* rec, long i, RunContext* ctx);

/// Skips the blanks from `position`; when the character there is c1, c2 or
/// '\r', counts it in *counter and returns 1, otherwise 0.
int KeywordTermin(const char* text, long position, long* counter, char c1,
                  char c2);

}  // namespace qvx
