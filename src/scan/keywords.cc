// The keywords the step counts: finding one where a word begins, and what
// each one counts and triggers.

#include "scan/keywords.h"

#include <array>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <nmmintrin.h>
#define QVX_STRING_COMPARE 1
#endif

#include "notice/notice.h"
#include "recognise/class_name.h"
#include "scan/line_notices.h"
#include "scan/line_scanner.h"
#include "scan/scan_ops.h"

namespace qvx {

namespace {

// Start sets: what may stand before a keyword's first letter. Keywords
// fall in four groups by that letter; the character before allows some
// groups. At the line start every keyword may stand.
enum StartGroup : unsigned char {
  kStartB = 1,      // 'b' and '_'
  kStartM = 2,      // 'm'
  kStartO = 4,      // 'o'
  kStartOther = 8,  // every other letter
  kStartAll = 15
};

struct StartTable {
  unsigned char group[256];
  unsigned char allows[256];
  constexpr StartTable() : group(), allows() {
    for (unsigned char& g : group) {
      g = kStartOther;
    }
    group[static_cast<unsigned char>('b')] = kStartB;
    group[static_cast<unsigned char>('_')] = kStartB;
    group[static_cast<unsigned char>('m')] = kStartM;
    group[static_cast<unsigned char>('o')] = kStartO;
    for (const char* p = " \t;"; *p; ++p) {
      allows[static_cast<unsigned char>(*p)] = kStartAll;
    }
    allows[static_cast<unsigned char>(')')] = kStartM | kStartO | kStartOther;
    allows[static_cast<unsigned char>('=')] = kStartO | kStartOther;
    allows[static_cast<unsigned char>('(')] = kStartO;
  }
};

constexpr StartTable kStart;

// The groups that the character before position i allows.
inline unsigned StartsAllowed(const char* text, long i) {
  return i == 0 ? static_cast<unsigned>(kStartAll)
                : kStart.allows[static_cast<unsigned char>(text[i - 1])];
}

inline bool E1(char c) {
  return IsWhite(c);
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

// The keywords the step knows. A keyword is met where its letters stand as
// a whole run of lowercase letters and underscores: every end test below
// rejects a letter, a digit or '_' after the word, so a longer run is no
// keyword. "using" is the one word met as a prefix too ("using_x").
enum Kw : unsigned char {
  kNoKeyword,
  kUnderscoreExit,
  kAbort,
  kAlloc,
  kAsm,
  kBool,
  kBreak,
  kCalloc,
  kCase,
  kCatch,
  kClass,
  kConstCast,
  kConst,
  kDefault,
  kDelete,
  kDo,
  kDynamicCast,
  kElse,
  kEnum,
  kExit,
  kFalse,
  kFor,
  kFree,
  kFriend,
  kGoto,
  kIf,
  kMalloc,
  kMutable,
  kNamespace,
  kNew,
  kOperator,
  kOverload,
  kPrivate,
  kProtected,
  kPublic,
  kRealloc,
  kReinterpretCast,
  kReturn,
  kStaticCast,
  kStruct,
  kSwitch,
  kTemplate,
  kThis,
  kThrow,
  kTrue,
  kTry,
  kTypedef,
  kTypeid,
  kUnion,
  kUsing,
  kVirtual,
  kWcharT,
  kWhile,
  kKeywordCount
};

// The letters of each keyword, in the order of Kw (kNoKeyword has none).
static_assert(std::size(kKeywordWords) + 1 == kKeywordCount);
constexpr std::array<const char*, kKeywordCount> kWords = [] {
  std::array<const char*, kKeywordCount> words{""};
  for (size_t k = 0; k < std::size(kKeywordWords); ++k) {
    words[k + 1] = kKeywordWords[k];
  }
  return words;
}();

// Runs are measured up to this many characters; kLongRun stands for any
// run longer than the longest keyword.
constexpr int kLongRun = 17;

constexpr int WordLength(const char* word) {
  int n = 0;
  while (word[n] != '\0') {
    ++n;
  }
  return n;
}

// The pair of first characters as a table index: the low five bits of a
// lowercase letter and of '_' tell them apart.
constexpr int PairKey(char first, char second) {
  return (first & 31) * 32 + (second & 31);
}

// The keyword a run stands for, found by its first two characters and its
// length: no two keywords share all three.
struct KeywordTable {
  bool word_char[256];
  unsigned char length[kKeywordCount];
  // One bit a letter; kNoKeyword's bit asks for a NUL first, which a word
  // never has, so that it fails the comparison as a keyword's mismatch does.
  unsigned short letter_mask[kKeywordCount];
  unsigned char pair_slot[32 * 32];   // 0: no keyword begins so
  unsigned char pair_group[32 * 32];  // the start group, 0 for no keyword
  unsigned char word[48][kLongRun + 1];
  alignas(16) char padded[kKeywordCount][16];  // the letters, NUL-padded
  int collisions = 0;
  constexpr KeywordTable()
      : word_char(),
        length(),
        letter_mask(),
        pair_slot(),
        pair_group(),
        word(),
        padded() {
    for (int c = 'a'; c <= 'z'; ++c) {
      word_char[c] = true;
    }
    word_char[static_cast<unsigned char>('_')] = true;
    letter_mask[kNoKeyword] = 1;
    int slots = 0;
    for (int k = 1; k < kKeywordCount; ++k) {
      const char* w = kWords[k];
      int n = WordLength(w);
      length[k] = static_cast<unsigned char>(n);
      letter_mask[k] = static_cast<unsigned short>((1u << n) - 1);
      for (int j = 0; j < n; ++j) {
        padded[k][j] = w[j];
      }
      int key = PairKey(w[0], w[1]);
      if (pair_slot[key] == 0) {
        pair_slot[key] = static_cast<unsigned char>(++slots);
      }
      pair_group[key] = kStart.group[static_cast<unsigned char>(w[0])];
      unsigned char* by_length = word[pair_slot[key]];
      for (int run = n; run <= (k == kUsing ? kLongRun : n); ++run) {
        collisions += by_length[run] != kNoKeyword;
        by_length[run] = static_cast<unsigned char>(k);
      }
    }
  }
};

constexpr KeywordTable kKeywords;
static_assert(kKeywords.collisions == 0);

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

// How a character ends the struct and enum body test: kGoesOn not at all,
// kLineEnd as the line's end, kNoBody as the end of a declaration or an
// expression, kBody as the '{' of a body.
enum BodyStop : unsigned char { kGoesOn, kLineEnd, kNoBody, kBody };

struct BodyStopTable {
  BodyStop stop[256];
  constexpr BodyStopTable() : stop() {
    for (BodyStop& s : stop) {
      s = kGoesOn;
    }
    for (const char* p = "\n\r"; *p; ++p) {
      stop[static_cast<unsigned char>(*p)] = kLineEnd;
    }
    stop[0] = kLineEnd;
    for (const char* p = ";),="; *p; ++p) {
      stop[static_cast<unsigned char>(*p)] = kNoBody;
    }
    stop[static_cast<unsigned char>('{')] = kBody;
  }
  // True when `chars` are the characters other than the NUL that stop it.
  constexpr bool StoppedBy(const char* chars) const {
    for (int c = 1; c < 256; ++c) {
      bool listed = false;
      for (const char* p = chars; *p; ++p) {
        listed = listed || static_cast<unsigned char>(*p) == c;
      }
      if (listed != (stop[c] != kGoesOn)) {
        return false;
      }
    }
    return true;
  }
};

constexpr BodyStopTable kBodyStops;
constexpr const char kBodyStopChars[] = "\n\r;),={";
static_assert(kBodyStops.StoppedBy(kBodyStopChars));
// The same, NUL-padded to the sixteen bytes of a register.
alignas(16) constexpr char kBodyStopChars16[16] = "\n\r;),={";

// Sets the body test's state and count by how the search ended.
inline void BodyStopped(BodyStop stop, int* state, long* count) {
  switch (stop) {
    case kGoesOn:
    case kLineEnd:
      *state = 2;
      break;
    case kNoBody:
      *state = 0;
      break;
    case kBody:
      ++*count;
      *state = 1;
      break;
  }
}

// The struct and enum body test: what follows the keyword on this line,
// up to the first of kBodyStopChars or the text's NUL. Apart, so that the
// step that calls it saves no registers.
[[gnu::noinline]] StepResult BodyTest(const char* text, long after, int* state,
                                      long* count) {
  long q =
      after + static_cast<long>(std::strcspn(text + after, kBodyStopChars));
  BodyStopped(kBodyStops.stop[static_cast<unsigned char>(text[q])], state,
              count);
  return {0, false};
}

#if defined(QVX_STRING_COMPARE)
// BodyTest sixteen bytes at a time, each block compared with the stops in
// one instruction, without a call: the bytes after a piece's NUL can be
// read. A block's bytes from its NUL on match no stop.
[[gnu::target("sse4.2")]] StepResult BodyTestSse42(const char* text, long after,
                                                   int* state, long* count) {
  constexpr int kMode =
      _SIDD_UBYTE_OPS | _SIDD_CMP_EQUAL_ANY | _SIDD_LEAST_SIGNIFICANT;
  const __m128i stops =
      _mm_load_si128(reinterpret_cast<const __m128i*>(kBodyStopChars16));
  for (long q = after;; q += 16) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + q));
    const int at = _mm_cmpistri(stops, v, kMode);
    if (at < 16) {
      BodyStopped(kBodyStops.stop[static_cast<unsigned char>(text[q + at])],
                  state, count);
      return {0, false};
    }
    if (_mm_cmpistrz(stops, v, kMode)) {
      BodyStopped(kLineEnd, state, count);
      return {0, false};
    }
  }
}
#endif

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

#if !defined(__SSE2__)
// The keyword a run of `run` word characters at position i stands for
// (kLongRun for a longer one), when its letters are there; `slot` is the
// pair slot of its first two.
inline Kw RunKeyword(const char* text, long i, long run, int slot) {
  Kw id = static_cast<Kw>(kKeywords.word[slot][run]);
  const char* word = kWords[id];
  long length = kKeywords.length[id];
  for (long k = 2; k < length; ++k) {
    if (text[i + k] != word[k]) {
      return kNoKeyword;
    }
  }
  return id;
}
#endif

// True when a keyword stands at position i of a piece, at a character
// that may begin one; the keyword in *found.
inline bool FindKeyword(const char* text, long i, Kw* found) {
  // Most words begin with two letters that begin no keyword, or stand where
  // the character before allows none that begins so: one test for both.
  // (The pair of a character that aliases a letter in the key has that
  // letter's group; its letters are no keyword's all the same.)
  int key = PairKey(text[i], text[i + 1]);
  if ((StartsAllowed(text, i) & kKeywords.pair_group[key]) == 0) {
    return false;
  }
  int slot = kKeywords.pair_slot[key];
#if defined(__SSE2__)
  // The 16 characters from i: a piece is followed by its NUL and more bytes
  // that can be read, and the NUL is no word character, so the run of word
  // characters ends at the piece's end at the latest. The run and the
  // comparison with the candidate's letters come out of two byte masks,
  // without a branch on the letters. A run of 16 may go on, which changes
  // nothing: the end test of reinterpret_cast rejects a word character
  // after it, and "using" is met as a prefix.
  // A lowercase letter, moved to the lowest 26 signed byte values, is less
  // than -128 + 26.
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
  __m128i lower = _mm_cmplt_epi8(
      _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
      _mm_set1_epi8(-128 + 26));
  __m128i word = _mm_or_si128(lower, _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
  unsigned in_word = static_cast<unsigned>(_mm_movemask_epi8(word));
  long run = __builtin_ctz(~in_word);
  Kw id = static_cast<Kw>(kKeywords.word[slot][run]);
  __m128i letters =
      _mm_load_si128(reinterpret_cast<const __m128i*>(kKeywords.padded[id]));
  unsigned same =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, letters)));
  unsigned wanted = kKeywords.letter_mask[id];
  *found = id;
  return (same & wanted) == wanted;
#else
  long run = 1;
  while (run < kLongRun &&
         kKeywords.word_char[static_cast<unsigned char>(text[i + run])]) {
    ++run;
  }
  *found = run < 2 ? kNoKeyword : RunKeyword(text, i, run, slot);
  return *found != kNoKeyword;
#endif
}

// What each keyword does, one handler a keyword (or a group that does the
// same): the keyword step calls the handler of the keyword met, so that
// each saves only the registers its own work needs. `after` is the
// position after the keyword's letters. Changed for the scope keywords,
// which may change the condition and scope state.
using MetHandler = StepResult (*)(LineRecord* rec, Kw id, long after,
                                  RunContext* ctx);

StepResult NoWork(LineRecord*, Kw, long, RunContext*) {
  return {0, false};
}

// Counted in *kCount when kFirst or the line end follows, past blanks.
template <long RunContext::*kCount, char kFirst>
StepResult CountBefore(LineRecord* rec, Kw, long after, RunContext* ctx) {
  KeywordTermin(rec->text, after, &(ctx->*kCount), kFirst, '\n');
  return {0, false};
}

// A C++ keyword, which ends where kEnds takes the character after it: the
// notice in a C file, nothing elsewhere.
template <bool (*kEnds)(char)>
StepResult CppKeyword(LineRecord* rec, Kw id, long after, RunContext* ctx) {
  if (kEnds(rec->text[after]) && ctx->CFile) {
    CPP_Symbol(rec->line, kWords[id], ctx);
  }
  return {0, false};
}

inline bool AnyEnd(char) {
  return true;
}

// break, default and switch: counted in both counts where kEnds takes the
// character after them, or where kFirst or the line end follows past
// blanks.
template <bool (*kEnds)(char), char kFirst, long RunContext::*kCount,
          long RunContext::*kFuncCount>
StepResult Statement(LineRecord* rec, Kw, long after, RunContext* ctx) {
  const char* text = rec->text;
  long scratch = 0;
  if (kEnds(text[after]) ||
      KeywordTermin(text, after, &scratch, kFirst, '\n')) {
    ++(ctx->*kCount);
    ++(ctx->*kFuncCount);
  }
  return {0, false};
}

StepResult Case(LineRecord* rec, Kw, long after, RunContext* ctx) {
  if (E1(rec->text[after])) {
    ++ctx->CaseCount;
    ++ctx->FuncCaseCount;
  }
  return {0, false};
}

StepResult Class(LineRecord* rec, Kw id, long after, RunContext* ctx) {
  const char* text = rec->text;
  if (E1(text[after])) {
    if (ctx->CFile) {
      CPP_Symbol(rec->line, kWords[id], ctx);
    } else {
      ClassTest(text, after, ctx);
    }
  }
  return {0, false};
}

StepResult Const(LineRecord* rec, Kw, long after, RunContext* ctx) {
  char e = rec->text[after];
  if (E1(e) || e == '(') {
    ++ctx->ConstCount;
  }
  return {0, false};
}

// delete and new: counted in *kCount in a C++ file where kEnds takes the
// character after them.
template <bool (*kEnds)(char), long RunContext::*kCount>
StepResult NewDelete(LineRecord* rec, Kw id, long after, RunContext* ctx) {
  if (kEnds(rec->text[after])) {
    if (ctx->CFile) {
      CPP_Symbol(rec->line, kWords[id], ctx);
    } else {
      ++(ctx->*kCount);
    }
  }
  return {0, false};
}

StepResult Do(LineRecord* rec, Kw, long after, RunContext* ctx) {
  if (E1(rec->text[after])) {
    ScopeKeywordMet(*rec, 1, after - 1, ctx);
    ++ctx->DoCount;
  }
  return {0, true};
}

StepResult Else(LineRecord* rec, Kw, long after, RunContext* ctx) {
  if (E1(rec->text[after])) {
    ScopeKeywordWaits(rec->line, 2, ctx);
    ++ctx->ElseCount;
  }
  return {0, true};
}

// enum and struct: the body test with their state and count.
template <int RunContext::*kState, long RunContext::*kCount>
StepResult Body(LineRecord* rec, Kw, long after, RunContext* ctx) {
  const char* text = rec->text;
  if (!EStruct(text[after])) {
    return {0, false};
  }
#if defined(QVX_STRING_COMPARE)
  if (kHasSse42) {
    return BodyTestSse42(text, after, &(ctx->*kState), &(ctx->*kCount));
  }
#endif
  return BodyTest(text, after, &(ctx->*kState), &(ctx->*kCount));
}

StepResult For(LineRecord* rec, Kw, long after, RunContext* ctx) {
  if (KeywordTermin(rec->text, after, &ctx->ForCount, '(', '\n')) {
    ScopeKeywordWaits(rec->line, 3, ctx);
  }
  return {0, true};
}

StepResult Friend(LineRecord* rec, Kw id, long after, RunContext* ctx) {
  if (E1(rec->text[after])) {
    if (ctx->CFile) {
      CPP_Symbol(rec->line, kWords[id], ctx);
    } else {
      ctx->FriendPending = 1;
      ++ctx->FriendCount;
    }
  }
  return {0, false};
}

StepResult Goto(LineRecord* rec, Kw, long after, RunContext* ctx) {
  if (E1(rec->text[after])) {
    if (RaiseNotice(ctx, NoticeGoto) && ctx->NoticeMode) {
      Print<kMsgGoto>(ctx, ctx->PhysicalLines);
    }
    ++ctx->FuncGotoCount;
    ++ctx->GotoCount;
  }
  return {0, false};
}

// if and while: a condition follows; kScope is the scope keyword.
template <long RunContext::*kCount, int RunContext::*kInCondition,
          long RunContext::*kFuncCount, int kScope>
StepResult Condition(LineRecord* rec, Kw, long after, RunContext* ctx) {
  if (KeywordTermin(rec->text, after, &(ctx->*kCount), '(', '\n')) {
    ctx->*kInCondition = 1;
    ScopeKeywordWaits(rec->line, kScope, ctx);
    ++(ctx->*kFuncCount);
  }
  return {0, true};
}

StepResult Realloc(LineRecord* rec, Kw, long after, RunContext* ctx) {
  char e = rec->text[after];
  if ((e == '(' || IsBlank(e)) && RaiseNotice(ctx, NoticeRealloc) &&
      ctx->NoticeMode) {
    Print<kMsgRealloc>(ctx, ctx->PhysicalLines);
  }
  return {0, false};
}

StepResult Return(LineRecord* rec, Kw, long after, RunContext* ctx) {
  const char* text = rec->text;
  char e = text[after];
  if (IsBlank(e) || e == ';') {
    ++ctx->ReturnCount;
  } else {
    KeywordTermin(text, after, &ctx->ReturnCount, '(', '\n');
  }
  return {0, false};
}

StepResult Template(LineRecord* rec, Kw id, long after, RunContext* ctx) {
  const char* text = rec->text;
  char e = text[after];
  if (ctx->CFile && (e == ' ' || e == '\n' || e == '\r' || e == '<')) {
    CPP_Symbol(rec->line, kWords[id], ctx);
  } else if (KeywordTermin(text, after, &ctx->TemplateCount, '<', '\n')) {
    ctx->TemplateText.assign(text, static_cast<size_t>(rec->scan_length));
    ctx->TemplatePending = 1;
  }
  return {0, false};
}

StepResult Typedef(LineRecord* rec, Kw, long after, RunContext* ctx) {
  if (E1(rec->text[after])) {
    ctx->TypedefPending = 1;
    ++ctx->TypedefCount;
  }
  return {0, false};
}

struct MetTable {
  MetHandler handler[kKeywordCount];
  constexpr MetTable() : handler() {
    for (MetHandler& h : handler) {
      h = NoWork;
    }
    handler[kUnderscoreExit] =
        CountBefore<&RunContext::UnderscoreExitCount, '('>;
    handler[kAbort] = CountBefore<&RunContext::AbortCount, '('>;
    handler[kAlloc] = CountBefore<&RunContext::AllocCount, '('>;
    handler[kCalloc] = CountBefore<&RunContext::AllocCount, '('>;
    handler[kMalloc] = CountBefore<&RunContext::AllocCount, '('>;
    handler[kExit] = CountBefore<&RunContext::ExitCount, '('>;
    handler[kFree] = CountBefore<&RunContext::FreeCount, '('>;
    handler[kUnion] = CountBefore<&RunContext::UnionCount, '{'>;
    for (Kw k : {kAsm, kBool, kCatch, kConstCast, kDynamicCast, kFalse,
                 kMutable, kNamespace, kReinterpretCast, kStaticCast}) {
      handler[k] = CppKeyword<E2>;
    }
    handler[kOperator] = CppKeyword<E6>;
    handler[kOverload] = CppKeyword<E6>;
    handler[kPrivate] = CppKeyword<E3>;
    handler[kProtected] = CppKeyword<E3>;
    handler[kPublic] = CppKeyword<E3>;
    for (Kw k : {kThis, kThrow, kTrue, kTry, kTypeid}) {
      handler[k] = CppKeyword<E4>;
    }
    handler[kVirtual] = CppKeyword<E5>;
    handler[kWcharT] = CppKeyword<E5>;
    handler[kUsing] = CppKeyword<AnyEnd>;
    handler[kBreak] = Statement<IsBlank, ';', &RunContext::BreakCount,
                                &RunContext::FuncBreakCount>;
    handler[kCase] = Case;
    handler[kClass] = Class;
    handler[kConst] = Const;
    handler[kDefault] = Statement<IsBlank, ':', &RunContext::DefaultCount,
                                  &RunContext::FuncDefaultCount>;
    handler[kDelete] = NewDelete<E7, &RunContext::DeleteCount>;
    handler[kDo] = Do;
    handler[kElse] = Else;
    handler[kEnum] = Body<&RunContext::EnumState, &RunContext::EnumCount>;
    handler[kFor] = For;
    handler[kFriend] = Friend;
    handler[kGoto] = Goto;
    handler[kIf] = Condition<&RunContext::IfCount, &RunContext::InIfCondition,
                             &RunContext::FuncIfCount, 4>;
    handler[kNew] = NewDelete<E2, &RunContext::NewCount>;
    handler[kRealloc] = Realloc;
    handler[kReturn] = Return;
    handler[kStruct] = Body<&RunContext::StructState, &RunContext::StructCount>;
    handler[kSwitch] = Statement<E1, '(', &RunContext::SwitchCount,
                                 &RunContext::FuncSwitchCount>;
    handler[kTemplate] = Template;
    handler[kTypedef] = Typedef;
    handler[kWhile] =
        Condition<&RunContext::WhileCount, &RunContext::InWhileCondition,
                  &RunContext::FuncWhileCount, 5>;
  }
};

constexpr MetTable kMet;

}  // namespace

// Most letters that may begin a keyword do not, so finding out is kept
// apart from the work a keyword does.
StepResult Keyword(LineRecord* rec, long i, RunContext* ctx) {
  Kw id;
  if (!FindKeyword(rec->text, i, &id)) {
    return {0, false};
  }
  return kMet.handler[id](rec, id, i + kKeywords.length[id], ctx);
}

}  // namespace qvx
