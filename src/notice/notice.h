/*
 * Keeps the selection of notices as a word of bits in the RunContext and supplies the printf
 * formats for their text. SetNoticeFlag changes that word; RaiseNotice tests it when a condition
 * is met and counts the hit. Printing is left to the caller, who picks the format and passes
 * arguments matching its conversions in order and type. The percentage and size limits quoted in
 * some messages are whole numbers, and ThresholdInt turns a float limit into the int they need.
 */
#pragma once

// The quality notice catalogue: one selection bit and one message per notice.

#include <cstdint>

#include "run/run_context.h"

namespace qvx {

// The values are bit positions, not masks: NoticeGoto is 8, so its mask is 1u << 8 = 0x100. A new
// value must stay at 31 or below, or the bit helpers ignore it.
enum NoticeBit : unsigned {
  NoticeLineLength = 0,
  NoticeFunctionNameLength = 1,
  NoticeEllipsis = 2,
  NoticeAssignInIf = 3,
  NoticeAssignInWhile = 4,
  NoticePreDecrement = 5,
  NoticePreIncrement = 6,
  NoticeRealloc = 7,
  NoticeGoto = 8,
  NoticeNonAnsiFunction = 9,
  NoticeBracketBalance = 10,
  NoticeParenBalance = 11,
  NoticeSwitchDefault = 12,
  NoticeCaseBreak = 13,
  NoticeFriendClass = 14,
  NoticeFunctionWhiteSpace = 15,
  NoticeFunctionComments = 16,
  NoticeFunctionLoc = 17,
  NoticeFileWhiteSpace = 18,
  NoticeFileComments = 19,
  NoticeKeyString = 20,
  NoticeScope = 21,
  NoticeQuestionMark = 22,
  NoticeCppKeyword = 23,
  // This bit has no message format of its own below.
  NoticeSkipHeaderCppKeywords = 24,
};

// Twenty-five one bits, 0 to 24, so each value of NoticeBit starts selected. A notice added as bit
// 25 would be off by default unless this mask is widened to 0x3ffffff.
inline constexpr uint32_t kDefaultNoticeBits = 0x1ffffff;

/// Labels of a bit's state.
inline constexpr const char* NState[] = {"Off", "On"};

/// Bit operations; a bit number above 31 is ignored (GetBit gives 0).
inline void SetBit(uint32_t* word, unsigned bit) {
  // Shifting a 32-bit value by 32 or more is undefined in C++, so the range is tested before the
  // shift.
  if (bit <= 31) {
    *word |= (1u << bit);
  }
}
inline int GetBit(uint32_t word, unsigned bit) {
  // The result is exactly 0 or 1, whichever bit was tested, so it can index NState. The && keeps
  // the shift from being evaluated for a bit above 31.
  return bit <= 31 && (word & (1u << bit)) != 0 ? 1 : 0;
}
inline void ClearBit(uint32_t* word, unsigned bit) {
  // The exclusive or below flips the bit, so it must run only when the bit is set; on a clear bit
  // it would select the notice instead.
  if (bit <= 31 && (*word & (1u << bit)) != 0) {
    *word ^= (1u << bit);
  }
}
inline void SetNoticeFlag(unsigned bit, int on, RunContext* ctx) {
  // Any non-zero value selects the notice, not just 1.
  if (on) {
    SetBit(&ctx->NoticeBits, bit);
  } else {
    ClearBit(&ctx->NoticeBits, bit);
  }
}

/// True when the notice is selected; it then counts in NoticeCount.
/// The caller prints the message when ctx->NoticeMode is set.
inline bool RaiseNotice(RunContext* ctx, unsigned bit) {
  // A deselected notice leaves the count untouched.
  if (!GetBit(ctx->NoticeBits, bit)) {
    return false;
  }
  // The count goes up whether or not NoticeMode is set, so a run that prints no messages still has
  // the total. Call this once per occurrence: a second call made just to test the bit would count
  // the notice twice.
  ++ctx->NoticeCount;
  return true;
}

// Message formats, by notice.
inline constexpr char kMsgLineLength[] =
    "\n    NOTICE: Line %ld, Line character length = %ld.  This width\n"
    "            exceeds the standard terminal width of 80 characters.\n";
/// kMsgLineLength with the blank line that follows it outside a function.
inline constexpr char kNoticeLineEnd[] = "\n";
// The parts are named arrays because a string literal cannot be a template argument. The result is
// a pointer, so sizeof on it does not give the text's length.
inline constexpr const char* kMsgLineLengthApart =
    kJoined<kMsgLineLength, kNoticeLineEnd>;
// Takes the name first and then its length as a long. The limit of 32 is fixed text, so a caller
// testing another limit would print a wrong figure.
inline constexpr char kMsgFunctionNameLength[] =
    "\n    NOTICE: The function name '%s'\n"
    "            length %ld is greater than 32 characters long.\n"
    "            This can be a portability and/or maintenance issue.\n";
inline constexpr char kMsgEllipsis[] =
    "\n    NOTICE: Line %ld, '...' ellipsis found for a variable argument "
    "list.\n"
    "            The compiler will not check the types of these parameters.\n";
inline constexpr char kMsgAssignInIf[] =
    "\n    NOTICE: Line %ld, '=' assignment identified within an 'if'\n"
    "            condition.  This is an indication of a compound statement\n"
    "            or suggest use of an '==' equivalence test.\n";
inline constexpr char kMsgAssignInWhile[] =
    "\n    NOTICE: Line %ld, '=' assignment identified within a 'while'\n"
    "            condition.  This is an indication of a compound statement\n"
    "            or suggest use of an '==' equivalence test.\n";
inline constexpr char kMsgPreDecrement[] =
    "\n    NOTICE: Line %ld, pre-decrement '--<identifier>' identified.\n"
    "            This can be a problematic construct in compound "
    "statements.\n";
// The macro variant has no bit of its own in NoticeBit, unlike the other formats that name a
// separate condition.
inline constexpr char kMsgPreDecrementMacro[] =
    "\n    NOTICE: Line %ld, a pre-decrement '--<identifier>' identified\n"
    "            within a MACRO.  This syntax is non-portable and is\n"
    "            NOT recommended within macro definitions.\n";
inline constexpr char kMsgPreIncrement[] =
    "\n    NOTICE: Line %ld, pre-increment '++<identifier>' identified.\n"
    "            This can be a problematic construct in compound "
    "statements.\n";
inline constexpr char kMsgPreIncrementMacro[] =
    "\n    NOTICE: Line %ld, a pre-increment '++<identifier>' identified\n"
    "            within a MACRO.  This syntax is non-portable and is\n"
    "            NOT recommended within macro definitions.\n";
inline constexpr char kMsgRealloc[] =
    "\n    NOTICE: Line %ld, realloc has been identified.\n"
    "            A realloc of 0 size will free the pointer.  This may\n"
    "            cause an unanticipated action on a NULL pointer.\n";
inline constexpr char kMsgGoto[] =
    "\n    NOTICE: Line %ld, 'goto' keyword identified.  This can cause\n"
    "            maintenance difficulties and propagate hidden logic flow.\n";
inline constexpr char kMsgNonAnsiFunction[] =
    "\n    NOTICE: Identified a Non-ANSI function prototype.  Function\n"
    "            parameters will not be type checked.\n";
inline constexpr char kMsgBracketBalance[] =
    "\n    NOTICE: Brackets, [ ] are not balanced.\n"
    "            The compiler should have caught this error.\n"
    "            This notice may indicate dead code within the\n"
    "            source commented out through a #define construct\n";
inline constexpr char kMsgParenBalance[] =
    "\n    NOTICE: Parenthesis, ( ) are not balanced.\n"
    "            The compiler should have caught this error.\n"
    "            This notice may indicate dead code within the\n"
    "            source commented out through a #define construct\n";
inline constexpr char kMsgSwitchDefault[] =
    "\n    NOTICE: All 'switch conditions do not have a matching 'default'.\n"
    "            This could cause unexpected behavior if the switch "
    "condition\n"
    "            is not met by the available case statements.\n";
inline constexpr char kMsgCaseBreak[] =
    "\n    NOTICE: All 'case' conditions do not have a matching 'break'.\n"
    "            This condition can occur when sequential case statements\n"
    "            are used.  Check this function to insure no erroneous\n"
    "            behavior will occur by an unexpected drop through to the\n"
    "            next case statement.\n";
inline constexpr char kMsgFriendClass[] =
    "\n    NOTICE: Line %ld, friend class '%s' identified.\n"
    "            This is a problematic construct as it breaks "
    "encapsulation.\n\n";
// Takes a double, then an int; each %% prints one percent sign.
inline constexpr char kMsgFunctionWhiteSpace[] =
    "\n    NOTICE: Function white space, %.1f%% is less than %d%%.\n";
inline constexpr char kMsgFunctionComments[] =
    "\n    NOTICE: Function comments, %.1f%% are less than %d%%.\n";
inline constexpr char kMsgFunctionLoc[] =
    "\n    NOTICE: Lines of Code, LOC, in this function exceed the "
    "specified\n"
    "            standard of %d lines.\n";
inline constexpr char kMsgFileWhiteSpace[] =
    "\n    NOTICE: File white space percentage, %.1f%% is less than %d%% \n";
inline constexpr char kMsgFileComments[] =
    "\n    NOTICE: File comment line percentage, %.1f%% is less than %d%% \n";
inline constexpr char kMsgKeyString[] =
    "\n    NOTICE: File does not contain the key string specified in the\n"
    "            environment variable QVXKEYSTR.\n"
    "            Key String: %s\n\n";
// Takes the line number and then the keyword twice, once for each %s.
inline constexpr char kMsgScope[] =
    "\n    NOTICE: Line %ld, The keyword, '%s', appears not to be delimited\n"
    "            with scope { .. } operators around its content.  This\n"
    "            could cause a maintenance problem where code falls outside\n"
    "            the intended scope of the '%s' statement.\n";
inline constexpr char kMsgQuestionMark[] =
    "\n    NOTICE: Line %ld, The '?' operator was identified.  This implied\n"
    "            if-else construct is very problematic in it's syntax and "
    "use.\n";
inline constexpr char kMsgCppKeyword[] =
    "\n    NOTICE: Line %ld, An ANSI C++ keyword '%s' has been found\n"
    "            within a C file.  This will cause a compile error if this "
    "file\n"
    "            is compiled with a C++ compiler.  It is suggested that this\n"
    "            symbol name be changed to a non-conflicting name for C to\n"
    "            C++ migration.\n";

/// Truncates a threshold towards zero for a "%d" in a message.
inline int ThresholdInt(float value) {
  // Written as a negated comparison so that NaN, for which every ordering test is false, also
  // enters this branch.
  if (!(value > -2147483648.0f)) {
    // Only NaN differs from itself, and it gives 0. The lowest int is spelled as a subtraction
    // because 2147483648 does not fit an int, so negating it would not give an int constant.
    return value != value ? 0 : -2147483647 - 1;
  }
  // As a float this constant rounds up to 2147483648, the first value too large for an int. The
  // next float below it is 2147483520, which converts without overflow.
  if (value >= 2147483647.0f) {
    return 2147483647;
  }
  // The range tests above matter because converting an out-of-range float to int is undefined. The
  // fraction is dropped: 10.5 gives 10, so a measured 10.2 under that limit prints as "10.2% is
  // less than 10%".
  return static_cast<int>(value);
}

}  // namespace qvx
