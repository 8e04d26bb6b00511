#pragma once

// The one record of a run: settings, output sinks, lists, the counters and
// scanner state of the current file, the run totals.

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "run/format.h"
#include "run/output.h"
#include "scan/kept_line.h"
#include "scan/line_reader.h"
#include "work/llist.h"

namespace qvx {

static_assert(sizeof(long) == 8, "counters are printed with %ld");

inline constexpr const char* kVersion = "3.00";
inline constexpr const char* kDashText = "------------------------------------";
inline constexpr const char* kUnderscoreText =
    "____________________________________";

/// Exit statuses.
inline constexpr int kStatusDone = 1;     // a completed run, help, -q, -x
inline constexpr int kStatusUsage = 255;  // -r, -R and file-list errors
inline constexpr int kStatusFailed = 2;   // output or work file not written

struct RunContext {
  RunContext() : Out(1), Err(2) {}
  /// A context whose sinks collect in memory (tests).
  struct InMemory {};
  explicit RunContext(InMemory) {}

  // --- Output -------------------------------------------------------------
  Sink Out;  // reports
  Sink Err;  // error messages; writing here flushes Out first

  // --- Listing settings and prepared lines (listing) ------------------------
  std::string ListingBarTop;      // margin, underscores, two line ends
  std::string ListingBarBottom;   // margin, underscores, one line end
  std::string ListingHeaderLine;  // centred title line
  std::string ListingTitle = "QVX 3.00 Code Listing";  // -H
  std::string ListingInfoLine;  // page-header scratch line
  std::string LeftMarginText;   // LeftMargin blanks
  int LineLength = 72;          // -L
  int PageLength = 55;          // -P
  int LeftMargin = 5;           // -M
  int TopMargin = 1;            // -B

  // --- Work analysis (work) -------------------------------------------------
  long WorkDeltaLoc = 0;  // sums of a work differential
  long WorkDeltaEloc = 0;
  long WorkDeltaComments = 0;
  long WorkDeltaBlanks = 0;
  long WorkDeltaLines = 0;
  long WorkDeltaBytes = 0;
  std::FILE* WorkFile = nullptr;  // this run's work file while written
  bool WorkFileFailed = false;    // a write to WorkFile failed
  std::string WorkFilePath;       // its name
  Llist<FileData> AncestorWork;   // records of the older work file
  Llist<FileData> LatestWork;     // records of the newer work file

  // --- Settings from the environment (run) ---------------------------------
  float MinWhitePercent = 10.0f;    // QVXWHITE
  float MinCommentPercent = 10.0f;  // QVXCOMMENT
  int MaxFunctionLoc = 200;         // QVXLINES
  std::string KeyString;            // QVXKEYSTR
  uint32_t NoticeBits = 0x1ffffff;  // QVXNOTICE
  int Jobs = 0;                     // QVXJOBS: workers of the file loop

  // --- File sources (run) ---------------------------------------------------
  int FileListFd = -1;                         // the -F list while read
  std::unique_ptr<LineReader> FileListStream;  // its lines
  std::string SourceSpec;                      // -F path or -r extension list
  std::string ProgramName;                     // argv[0]
  Llist<NameData> FileNames;                   // paths found by the walk
  long FileCount = 0;                          // file arguments, or names taken

  // --- Texts carried from file to file (scan, recognise) --------------------
  KeptLine PrevCodeLine;     // last line that held code, as read
  std::string FunctionName;  // pending or current function
  std::string ClassName;     // name after the last "class"
  std::string TemplateText;  // last line with a counted "template"
  std::string MacroName;     // last #define name met where a function-like
                             // macro begins or is open (79 characters)
  std::string MacroList;     // function-like macro names of the run, as
                             // met, each followed by a '\n' (nothing
                             // reads them)

  // --- Current file (report) ------------------------------------------------
  long FileSize = 0;  // bytes, from the file's status
  long FileTime = 0;  // modification time, seconds since 1970
  // The date text of the last file heading and the time it was written
  // for, kept as files mostly share a few times.
  bool DateKept = false;
  long DateTime = 0;
  std::array<char, 64> DateText{};

  // --- Per-function state (scan, recognise) ---------------------------------
  long BraceDepth = 0;
  long ParenDepth = 0;
  long BracketDepth = 0;
  long FuncSwitchCount = 0;
  long FuncDefaultCount = 0;
  long FuncCaseCount = 0;
  long FuncBreakCount = 0;
  long FuncWhileCount = 0;
  long FuncIfCount = 0;
  long FuncComparisonCount = 0;
  long FuncGotoCount = 0;
  long FuncLogicalCount = 0;
  long FileMaxCyclomatic = 0;
  long FileMaxComparative = 0;
  long FileMaxFunctional = 0;
  long RunMaxCyclomatic = 0;
  long RunMaxComparative = 0;
  long RunMaxFunctional = 0;

  // --- File kinds of the run (run) ------------------------------------------
  long CFileCount = 0;
  long CppFileCount = 0;
  long HFileCount = 0;
  long HhFileCount = 0;
  long OtherFileCount = 0;

  // --- Function recognition (recognise) -------------------------------------
  long FunctionStartLine = 0;
  long FunctionEndLine = 0;
  long FuncStartCodeLines = 0;  // snapshots at the function's '{'
  long FuncStartCommentLines = 0;
  long FuncStartBlankLines = 0;
  long FuncStartLoneLines = 0;
  long FuncStartSpaces = 0;
  long FuncStartChars = 0;
  long FileMaxFunctionLoc = 0;
  long FileMinFunctionLoc = 0;
  long RunMaxFunctionLoc = 0;
  long RunMinFunctionLoc = 0;

  // --- Per-file counters with a run total (scan) ----------------------------
  long PhysicalLines = 0;
  long CodeLines = 0;
  long CommentLines = 0;
  long BlankLines = 0;
  long CharCount = 0;
  long SpaceCount = 0;
  long BraceOnlyLines = 0;
  long ParenOnlyLines = 0;
  long FunctionCount = 0;
  long FunctionCodeLines = 0;
  long FileFunctionalSum = 0;
  long FileCyclomaticSum = 0;
  long FileComparativeSum = 0;
  long DoCount = 0;
  long WhileCount = 0;
  long ForCount = 0;
  long IfCount = 0;
  long ElseCount = 0;
  long SwitchCount = 0;
  long CaseCount = 0;
  long DefaultCount = 0;
  long BreakCount = 0;
  long GotoCount = 0;
  long ReturnCount = 0;
  long ConstCount = 0;
  long StructCount = 0;
  long UnionCount = 0;
  long EnumCount = 0;
  long TypedefCount = 0;
  long ClassCount = 0;
  long TemplateCount = 0;
  long FriendCount = 0;
  long AllocCount = 0;
  long FreeCount = 0;
  long NewCount = 0;
  long DeleteCount = 0;
  long ExitCount = 0;
  long UnderscoreExitCount = 0;
  long AbortCount = 0;
  long PreprocessorCount = 0;
  long IncludeCount = 0;
  long DefineCount = 0;
  long MacroCount = 0;
  long SemicolonCount = 0;
  long OpenParenCount = 0;
  long CloseParenCount = 0;
  long OpenBraceCount = 0;
  long CloseBraceCount = 0;
  long OpenBracketCount = 0;
  long CloseBracketCount = 0;
  long NoticeCount = 0;

  // --- Run totals (report) --------------------------------------------------
  long TotalFiles = 0;
  long TotalPhysicalLines = 0;
  long TotalCodeLines = 0;
  long TotalCommentLines = 0;
  long TotalBlankLines = 0;
  long TotalCharCount = 0;
  long TotalSpaceCount = 0;
  long TotalBraceOnlyLines = 0;
  long TotalParenOnlyLines = 0;
  long TotalFunctionCount = 0;
  long TotalFunctionCodeLines = 0;
  long TotalFunctionalSum = 0;
  long TotalCyclomaticSum = 0;
  long TotalComparativeSum = 0;
  long TotalDoCount = 0;
  long TotalWhileCount = 0;
  long TotalForCount = 0;
  long TotalIfCount = 0;
  long TotalElseCount = 0;
  long TotalSwitchCount = 0;
  long TotalCaseCount = 0;
  long TotalDefaultCount = 0;
  long TotalBreakCount = 0;
  long TotalGotoCount = 0;
  long TotalReturnCount = 0;
  long TotalConstCount = 0;
  long TotalStructCount = 0;
  long TotalUnionCount = 0;
  long TotalEnumCount = 0;
  long TotalTypedefCount = 0;
  long TotalClassCount = 0;
  long TotalTemplateCount = 0;
  long TotalFriendCount = 0;
  long TotalAllocCount = 0;
  long TotalFreeCount = 0;
  long TotalNewCount = 0;
  long TotalDeleteCount = 0;
  long TotalExitCount = 0;
  long TotalUnderscoreExitCount = 0;
  long TotalAbortCount = 0;
  long TotalPreprocessorCount = 0;
  long TotalIncludeCount = 0;
  long TotalDefineCount = 0;
  long TotalMacroCount = 0;
  long TotalSemicolonCount = 0;
  long TotalOpenParenCount = 0;
  long TotalCloseParenCount = 0;
  long TotalOpenBraceCount = 0;
  long TotalCloseBraceCount = 0;
  long TotalOpenBracketCount = 0;
  long TotalCloseBracketCount = 0;
  long TotalNoticeCount = 0;

  // --- Scope check (scan) ---------------------------------------------------
  int ScopeKeyword = 0;       // 0 none, 1 do, 2 else, 3 for, 4 if, 5 while
  long ScopeKeywordLine = 0;  // line of the pending keyword
  long ScopeParenDepth = 0;   // ParenDepth when it was met
  long ScopeCheckLine = 0;    // line at which the check was armed, or 0

  // --- Options (run) --------------------------------------------------------
  int PrintListing = 0;            // -p
  int TotalsOnly = 0;              // -T
  int Benchmark = 0;               // -b
  int IdentifyClasses = 0;         // -i, -C, -t
  int CheckHeaderCppKeywords = 0;  // notice bit 24 clear: .h checked as C
  int CFile = 0;                   // the current file is a C file
  int TerseOutput = 0;             // -A
  int KeyStringSet = 0;            // QVXKEYSTR was present
  int MemoryMode = 0;              // -a
  int NoticeMode = 0;              // -n
  int FunctionMode = 0;            // -f, -c, -C, -t
  int ListFunctionMode = 0;        // -l
  int MacroMode = 0;               // -m
  int MultiFile = 0;               // more than one file argument
  int VerboseMode = 0;             // -v
  int SummaryMode = 0;             // -s, -T; always 1 after parsing
  int AnalysisOption = 0;          // some analysis option was given
  int DeterministicMode = 0;       // -d
  int ComplexityMode = 0;          // -c
  int RecursiveMode = 0;           // -r
  int ListRecursiveFiles = 0;      // -R
  int FileListMode = 0;            // -F
  int WorkFileMode = 0;            // -w, -W
  int WorkDifferential = 0;        // -W
  int CommentDocMode = 0;          // -C
  int TemplateMode = 0;            // -t

  // --- Scanner flags of the current file (scan, recognise) ------------------
  int InBlockComment = 0;
  long BlockCommentStartLine = 0;
  int InLineComment = 0;
  int InString = 0;
  int InCharLiteral = 0;
  int PreprocessorLine = 0;
  int DefineLine = 0;
  int TypedefPending = 0;
  int KeyStringFound = 0;
  int InIfCondition = 0;
  int InWhileCondition = 0;
  int StructState = 0;  // 0 none, 2 keyword seen, 1 inside the body
  int EnumState = 0;
  int InMacro = 0;
  int FriendPending = 0;
  int EllipsisSeen = 0;
  int KrDeclarationSeen = 0;
  int NonAnsiHeader = 0;
  int InClassBody = 0;
  int ClassDepthReset = 0;
  int TemplatePending = 0;
  int ClassNamePending = 0;
  int FunctionPending = 0;

  // --- Analysing files apart (run) -----------------------------------------
  // Set when the file being analysed read state that an earlier file left:
  // PrevCodeLine before the file's first code line, the function snapshots
  // before its first function began, FileSize and FileTime after a failed
  // status. A file analysed apart from a neutral state is then redone.
  int CarriedStateRead = 0;
  // An input file could be opened but not read to its end (reported).
  int InputReadFailed = 0;
  // Set when a '{' tested the earlier file's last code line for a linkage
  // block; that only matters when the line names one.
  int CarriedLinkageRead = 0;
  // When set, every ended function's LoC and complexities are logged, so
  // the run-wide extremes can be replayed in file order.
  int KeepFunctionLog = 0;
  std::vector<std::array<long, 4>> FunctionLog;
};

/// printf to the report sink.
[[gnu::format(printf, 2, 3)]] void Print(RunContext* ctx, const char* format,
                                         ...);
/// Print with a format that is a named constant of the program, read when
/// the program is compiled (see EmitFormat): the form for the reports'
/// frequent lines.
template <const char* kFormat, typename... Args>
void Print(RunContext* ctx, Args... args) {
  EmitFormat<kFormat>(ctx->Out, args...);
}
/// printf to the error sink, after flushing the report sink so that the two
/// interleave in the order they were produced.
[[gnu::format(printf, 2, 3)]] void PrintErr(RunContext* ctx, const char* format,
                                            ...);
/// Writes text to the report sink unchanged.
inline void PutText(RunContext* ctx, std::string_view text) {
  ctx->Out.Write(text);
}

}  // namespace qvx
