#pragma once

#include "run/run_context.h"
#include "scan/scan_ops.h"

namespace qvx {

/// The working values of one ParseLine call.
struct LineRecord {
  const char* text;        // the piece, NUL-terminated
  long length;             // its length
  long scan_length;        // characters before the line end
  long line;               // its line number
  long first_visible = 0;  // position of the first visible character
  // The flags and the values worked out once a line are single bytes, so
  // that a record is set up in few stores at every line.
  bool blank = true;               // no visible character seen yet
  bool has_code = false;           // the line holds code
  bool non_effective = false;      // the line is a lone brace or parenthesis
  bool has_block_comment = false;  // begins inside, opens or closes /* */
  // What the linkage test of '{' reads is the same for every brace of the
  // line (the line before changes only at its end): each tested once, when
  // a brace first needs it. -1 while untested.
  signed char prev_has_cplusplus = -1;  // the line before holds __cplusplus
  signed char has_extern_c = -1;  // this line or the line before: extern "C"
  // The character the line holds alone (LoneChar, 0 for none), found on the
  // first brace or parenthesis. -1 while unknown.
  short lone_char = -1;
};

/// SingleChar(rec->text, c) for a brace or parenthesis c met in code on
/// the line, worked out once a line.
inline bool AloneOnLine(LineRecord* rec, char c) {
  // Only blanks and invisible characters stand before the first visible
  // one, so a line whose first visible character is another is no lone c.
  // That position is known once c is met, unless the line began inside a
  // block comment.
  if (!rec->has_block_comment && rec->text[rec->first_visible] != c) {
    return false;
  }
  if (rec->lone_char < 0) {
    rec->lone_char = LoneChar(rec->text);
  }
  return rec->lone_char == static_cast<unsigned char>(c);
}

/// What the keyword step at a position gives back: how many characters
/// after it the step has passed over too (the blanks after a directive's
/// '#'), and whether the step may have changed what a run through code
/// depends on: InIfCondition, InWhileCondition, ScopeKeyword or
/// ScopeCheckLine.
struct StepResult {
  long passed;
  bool changed;
};

/// The keyword step's handler for each character (scan/keyword_step.cc).
struct StepTable {
  StepResult (*handler[256])(LineRecord* rec, long i, RunContext* ctx);
};
extern const StepTable kStepTable;

/// The keyword and operator step for the code character at i.
inline StepResult StepAt(LineRecord* rec, long i, RunContext* ctx) {
  return kStepTable.handler[static_cast<unsigned char>(rec->text[i])](rec, i,
                                                                      ctx);
}

/// StepAt for the character at *i, moving *i past what the step passed
/// over. True when the step may have changed the scan's condition or scope
/// state (see StepResult).
inline bool KeywordStep(LineRecord* rec, long* i, RunContext* ctx) {
  StepResult step = StepAt(rec, *i, ctx);
  *i += step.passed;
  return step.changed;
}

/// The scope check armed on an earlier line, made at position i.
void ScopeCheck(const LineRecord& rec, long i, RunContext* ctx);

/// The pending scope test at a code character at position i.
inline void ScopeTest(const LineRecord& rec, long i, RunContext* ctx) {
  if (ctx->ScopeKeyword > 0 && ctx->ScopeCheckLine > 0 &&
      ctx->PhysicalLines > ctx->ScopeCheckLine) {
    ScopeCheck(rec, i, ctx);
  }
}

/// Arms or clears the scope check at a ')' at position i, while a scope
/// keyword waits for its check to be armed.
void ArmScopeCheck(const LineRecord& rec, long i, RunContext* ctx);

/// The scope step at a ')' at position i. True when it may have changed
/// the scope state.
inline bool ScopeArm(const LineRecord& rec, long i, RunContext* ctx) {
  if (ctx->ScopeKeyword > 0 && ctx->ScopeCheckLine == 0) {
    ArmScopeCheck(rec, i, ctx);
    return true;
  }
  return false;
}

/// A scope keyword (1 do ... 5 while) met at position i; `end` is the
/// position of its last letter.
void ScopeKeywordMet(const LineRecord& rec, int keyword, long end,
                     RunContext* ctx);

/// The scope notice; clears the pending keyword in every case.
void EmitScopeError(RunContext* ctx);

/// Clears a pending scope keyword (at '{' and at a function end).
inline void ClearScope(RunContext* ctx) {
  ctx->ScopeKeyword = 0;
  ctx->ScopeCheckLine = 0;
  ctx->ScopeParenDepth = 0;
}

/// The C++ keyword notice for `keyword` at `line`.
void CPP_Symbol(long line, const char* keyword, RunContext* ctx);

}  // namespace qvx
