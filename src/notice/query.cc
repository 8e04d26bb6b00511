/*
 * Runs the dialogue in which the user switches notices on or off. QuerySetup walks the groups in
 * order; for a bit it asks about, Ask prints the question with the present state, takes a yes or
 * no from GetAnswer and stores it in NoticeBits, the field that the closing lines print as the
 * value for QVXNOTICE. The question texts sit in two tables searched by bit, so the groups alone
 * decide the order of asking. The previous answer travels from question to question and stands in
 * once the input has ended.
 */
#include "notice/query.h"

#include <cctype>
#include <string>

#include "notice/notice.h"
#include "report/blocks.h"

namespace qvx {

namespace {

// One question: the first line (for the threshold questions, the text
// around the threshold) and the optional second line.
struct Question {
  unsigned bit;
  const char* first;
  const char* second;  // nullptr when the question has one line
};

enum class Threshold { kNone, kWhite, kComment, kLines };

// The number shown between prefix and suffix is looked up through kind at print time, so the
// question quotes the limit in force in this run.
struct ThresholdText {
  unsigned bit;
  Threshold kind;
  const char* prefix;
  const char* suffix;
};

constexpr ThresholdText kThresholdTexts[] = {
    {NoticeFunctionWhiteSpace, Threshold::kWhite,
     "Check that function white space is >= ", "% of all characters."},
    {NoticeFunctionComments, Threshold::kComment,
     "Check that function comments are >= ", "% of nonblank lines."},
    {NoticeFunctionLoc, Threshold::kLines,
     "Check that LOC in a function <= ", " lines."},
    {NoticeFileWhiteSpace, Threshold::kWhite,
     "Check that file white space is >= ", "% of all characters."},
    {NoticeFileComments, Threshold::kComment,
     "Check that file comments are >= ", "% of nonblank lines."},
};

// First lines carry their own two-blank indent because ShowQuestion adds none for them, and second
// lines carry their own line end. A bit listed in kGroups but found in neither table would still
// be prompted for, with no question above the prompt.
constexpr Question kQuestions[] = {
    {NoticeLineLength, "  Check for line lengths > 80 characters.", nullptr},
    {NoticeFunctionNameLength, "  Check for function names > 32 characters.",
     nullptr},
    {NoticeEllipsis,
     "  Check for variable arguments '...' in function prototypes.", nullptr},
    {NoticeAssignInIf, "  Check for assignments '=' within 'if' conditions.",
     nullptr},
    {NoticeAssignInWhile,
     "  Check for assignments '=' within 'while' conditions.", nullptr},
    {NoticePreDecrement,
     "  Check for the use of the pre-decrement '--' operator.", nullptr},
    {NoticePreIncrement,
     "  Check for the use of the pre-increment '++' operator.", nullptr},
    {NoticeRealloc, "  Check for the use of the 'realloc' function.", nullptr},
    {NoticeGoto, "  Check for the use of the 'goto' keyword.", nullptr},
    {NoticeNonAnsiFunction, "  Check for Non-ANSI function constructs.",
     nullptr},
    {NoticeBracketBalance, "  Check for brackets '[]' that are not balanced.",
     nullptr},
    {NoticeParenBalance, "  Check for parenthesis '()' that are not balanced.",
     nullptr},
    {NoticeSwitchDefault,
     "  Check that 'switch' keywords are <= 'default' keywords.", nullptr},
    {NoticeCaseBreak, "  Check that 'case' keywords are <= 'break' keywords.",
     nullptr},
    {NoticeFriendClass, "  Check for the use of 'friend' classes.", nullptr},
    {NoticeKeyString,
     "  Check that each file has the key string specified by the",
     nullptr},  // the second line shows the key string
    {NoticeScope, "  Check that each if, else, for and while are formed",
     "  with delimiting scope around their content.\n"},
    {NoticeQuestionMark,
     "  Check for the question mark operator '?'.  This identifies",
     "  an implied if-else construct.\n"},
    {NoticeCppKeyword,
     "  Check for C++ keywords in *.c or *.h files.  These keywords",
     "  will cause compile errors if the C file is compiled as C++.\n"},
    {NoticeSkipHeaderCppKeywords,
     "  *.h files are both C and C++ files.  This setting disables",
     "  checking of C++ keywords in the *.h file.\n"},
};

struct Group {
  const char* heading;
  // Unused places are zero, so count must equal the number of bits listed; a larger count would
  // ask about bit value 0.
  unsigned bits[10];
  int count;
};

// NoticeCppKeyword has to come before NoticeSkipHeaderCppKeywords: QuerySetup decides whether to
// ask the second from the answer just given to the first.
constexpr Group kGroups[] = {
    {"\n  Latent Code Problem Analysis:\n",
     {NoticeEllipsis, NoticeNonAnsiFunction, NoticeSwitchDefault,
      NoticeCaseBreak, NoticePreDecrement, NoticePreIncrement, NoticeAssignInIf,
      NoticeAssignInWhile, NoticeQuestionMark, NoticeRealloc},
     10},
    {"\n\n  Portability and Maintainability Analysis:\n",
     {NoticeScope, NoticeFunctionNameLength, NoticeBracketBalance,
      NoticeParenBalance, NoticeFriendClass, NoticeGoto},
     6},
    {"\n\n  C to C++ Migration Analysis\n",
     {NoticeCppKeyword, NoticeSkipHeaderCppKeywords},
     2},
    {"\n\n  Code Understandability Analysis\n",
     {NoticeLineLength, NoticeFunctionLoc, NoticeFunctionComments,
      NoticeFunctionWhiteSpace, NoticeFileComments, NoticeFileWhiteSpace},
     6},
    {"\n\n  Miscellaneous Analysis\n", {NoticeKeyString}, 1},
};

const char* StateLabel(const RunContext* ctx, unsigned bit) {
  return NState[GetBit(ctx->NoticeBits, bit)];
}

// Both percentages pass through ThresholdInt to be shown as whole numbers, while the line limit is
// used as it is. A kind of kNone gives 0.
int ThresholdValue(const RunContext* ctx, Threshold kind) {
  switch (kind) {
    case Threshold::kWhite:
      return ThresholdInt(ctx->MinWhitePercent);
    case Threshold::kComment:
      return ThresholdInt(ctx->MinCommentPercent);
    case Threshold::kLines:
      return ctx->MaxFunctionLoc;
    case Threshold::kNone:
      break;
  }
  return 0;
}

// The question of `bit` with the bit's current state beside its first line.
void ShowQuestion(RunContext* ctx, unsigned bit) {
  for (const ThresholdText& t : kThresholdTexts) {
    if (t.bit == bit) {
      std::string text = t.prefix;
      text += std::to_string(ThresholdValue(ctx, t.kind));
      text += t.suffix;
      // The two blanks in the format plus a field of 63 make the 65 columns of the other
      // questions, so the states line up. With a comment threshold of 10 the text reads "Check
      // that function comments are >= 10% of nonblank lines."
      Print(ctx, "\n  %-63s%-5s\n", text.c_str(), StateLabel(ctx, bit));
      return;
    }
  }
  for (const Question& q : kQuestions) {
    if (q.bit == bit) {
      Print(ctx, "\n%-65s%-5s\n", q.first, StateLabel(ctx, bit));
      // This second line contains a run-time value, the current key string, so it is printed here
      // and not taken from the table.
      if (bit == NoticeKeyString) {
        Print(ctx, "  environment variable QVXKEYSTR.\n  Current String: %s\n",
              ctx->KeyString.c_str());
      } else if (q.second != nullptr) {
        PutText(ctx, q.second);
      }
      return;
    }
  }
}

void Ask(RunContext* ctx, unsigned bit, std::FILE* input, int* last) {
  ShowQuestion(ctx, bit);
  // The order matters: the question above shows the state before the answer, and the line below
  // reads NoticeBits again to confirm the new one.
  SetNoticeFlag(bit, GetAnswer(ctx, input, last), ctx);
  Print(ctx, "%-65s%-5s\n", "  Notice Activation State", StateLabel(ctx, bit));
}

}  // namespace

int GetAnswer(RunContext* ctx, std::FILE* input, int* last) {
  PutText(ctx, "  Activate this notification? [y/n]: ");
  // The prompt must be on the console before the program waits.
  ctx->Out.Flush();
  // An int keeps EOF distinct from every character, and getc returns characters as unsigned char
  // values, which isspace requires.
  int c;
  do {
    // Line ends count as white space, so pressing Enter alone gives no answer and the wait goes
    // on.
    c = std::getc(input);
  } while (c != EOF && std::isspace(c));
  if (c == EOF) {
    return *last;
  }
  // Only the first character counts; the rest of the word is read away.
  int answer = (c == 'N' || c == 'n') ? 0 : 1;
  int rest;
  do {
    // The white space that ends the word is consumed too. Input "no yes" on one line therefore
    // answers two questions: 'n' gives 0 and "o " is dropped, then 'y' gives 1 for the next call.
    rest = std::getc(input);
  } while (rest != EOF && !std::isspace(rest));
  *last = answer;
  return answer;
}

void QuerySetup(RunContext* ctx, std::FILE* input) {
  ShowHeader(ctx);
  PutText(ctx,
          "  You will be asked which notices you would like to include in "
          "the\n"
          "  operation of Quovexa.  As each question is answered,\n"
          "  a bit will be set in a 32 bit integer.  This number, in integer "
          "form,\n"
          "  must be set as an environmental variable for notice selectivity "
          "to\n"
          "  be in effect.\n\n");
  PutCentered(ctx, "~~ Notice Selectivity Query ~~");
  Print(ctx, "\n  Current environment variable QVXNOTICE = %u\n",
        ctx->NoticeBits);

  // With an input that is empty from the start, each question asked is answered yes.
  int last = 1;
  for (const Group& group : kGroups) {
    PutText(ctx, group.heading);
    DashRule(ctx);
    Print(ctx, "%-65s%-5s\n", "  Quality Notice", "State");
    for (int i = 0; i < group.count && !ctx->Out.Failed(); ++i) {
      unsigned bit = group.bits[i];
      // Skipping the C++ keyword check leaves nothing to exempt .h files
      // from, so that setting is cleared without asking.
      if (bit == NoticeSkipHeaderCppKeywords &&
          !GetBit(ctx->NoticeBits, NoticeCppKeyword)) {
        // No answer is read here, so last keeps the reply to the question before.
        SetNoticeFlag(bit, 0, ctx);
        continue;
      }
      Ask(ctx, bit, input, &last);
    }
  }

  // NoticeBits now holds the answers along with any bits that were not asked about. The value is
  // only printed; the user has to set the variable.
  Print(ctx,
        "\n  Set the environment variable QVXNOTICE to the specified value."
        "\n\n          <csh> setenv QVXNOTICE %u\n          <dos> set "
        "QVXNOTICE=%u\n\n",
        ctx->NoticeBits, ctx->NoticeBits);
}

}  // namespace qvx
