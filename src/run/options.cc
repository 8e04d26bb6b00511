/*
 * Fills the run context from the environment and then from the command line. SetUpParams walks the
 * option words letter by letter and hands known letters to ApplyOption, which sets fields or
 * returns an exit status that ends the run there. The environment goes first so that options which
 * act during the walk, such as -h, already find its values. After the walk, FirstFileArgument
 * looks for the files afresh and the settings that depend on the whole command line are settled.
 */
#include "run/options.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "notice/notice.h"
#include "notice/query.h"
#include "run/help.h"
#include "work/work_report.h"

namespace qvx {

int ReadNumber(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' ||
         *p == '\r') {
    ++p;
  }
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Stays 0 when no digit follows, so "abc" reads as 0.
  long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    // Holding the value at 2147483648 keeps the next step, at most 21474836489, well inside long
    // long. One above INT_MAX is allowed so that "-2147483648" comes out exact; without the sign
    // it ends as 2147483647.
    if (value > static_cast<long long>(INT_MAX) + 1) {
      value = static_cast<long long>(INT_MAX) + 1;
    }
    ++p;
  }
  if (negative) {
    value = -value;
  }
  if (value > INT_MAX) {
    return INT_MAX;
  }
  if (value < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

int FirstFileArgument(int argc, char** argv) {
  int i = 1;
  while (i < argc && argv[i][0] == '-') {
    ++i;
  }
  return i;
}

namespace {

void ReadEnvironment(RunContext* ctx) {
  ctx->NoticeBits = kDefaultNoticeBits;
  // An empty string still counts as a key that was set; for QVXNOTICE below, an empty value leaves
  // the default bits.
  if (const char* key = std::getenv("QVXKEYSTR")) {
    ctx->KeyString = key;
    ctx->KeyStringSet = 1;
  }
  if (const char* bits = std::getenv("QVXNOTICE"); bits && *bits) {
    // A negative number wraps, so -1 turns on all 32 bits.
    ctx->NoticeBits = static_cast<uint32_t>(ReadNumber(bits));
  }
  if (const char* comment = std::getenv("QVXCOMMENT")) {
    if (*comment) {
      ctx->MinCommentPercent = static_cast<float>(ReadNumber(comment));
    }
    // Tested even when the variable is empty, so its mere presence replaces a negative limit with
    // 10; without the variable the field is left as it was.
    if (ctx->MinCommentPercent < 0) {
      ctx->MinCommentPercent = 10.0f;
    }
  }
  if (const char* white = std::getenv("QVXWHITE")) {
    if (*white) {
      ctx->MinWhitePercent = static_cast<float>(ReadNumber(white));
    }
    if (ctx->MinWhitePercent < 0) {
      ctx->MinWhitePercent = 10.0f;
    }
  }
  if (const char* jobs = std::getenv("QVXJOBS"); jobs && *jobs) {
    ctx->Jobs = ReadNumber(jobs);
  }
  if (const char* lines = std::getenv("QVXLINES")) {
    if (*lines) {
      ctx->MaxFunctionLoc = ReadNumber(lines);
    }
    if (ctx->MaxFunctionLoc < 0) {
      ctx->MaxFunctionLoc = 200;
    }
  }
}

// A colon marks the letter before it as taking an argument. A letter added here needs a case in
// ApplyOption too, which lets one without a case pass with no effect.
constexpr const char* kOptionLetters = "AabcCdfF:hilmnpB:M:P:L:H:qr:RstTvWwx:";

int ParseError(RunContext* ctx) {
  ShowSyntax(ctx);
  PutText(ctx, "\n  Error: command line parse error\n");
  return kStatusDone;
}

int RecursionArgumentError(RunContext* ctx) {
  const char* name = ctx->ProgramName.c_str();
  PrintErr(ctx,
           "\n  Error in specified parameter: -r\n  For the recursive descent "
           "option -r,\n  Specify the file extensions separated by commas.\n "
           " The specified directory must be the last parameter.\n\n  %s "
           "<options> -r <ext,ext> <directory>\n  %s -fvac -r c,h,cc,hh ./\n "
           " %s -r c,h /project/srcs\n\n",
           name, name, name);
  return kStatusUsage;
}

// Acts on one option; returns an exit status when the option ends the run.
std::optional<int> ApplyOption(char letter, const char* argument, int argc,
                               char** argv, RunContext* ctx) {
  switch (letter) {
    case 'A':
      ctx->TerseOutput = ctx->AnalysisOption = 1;
      break;
    case 'a':
      ctx->MemoryMode = ctx->AnalysisOption = 1;
      break;
    case 'b':
      ctx->Benchmark = 1;
      break;
    case 'c':
      ctx->ComplexityMode = ctx->AnalysisOption = 1;
      ctx->FunctionMode = 1;
      break;
    case 'C':
      ctx->CommentDocMode = ctx->FunctionMode = ctx->IdentifyClasses = 1;
      ctx->AnalysisOption = 1;
      break;
    case 'd':
      ctx->DeterministicMode = ctx->AnalysisOption = 1;
      break;
    case 'f':
      ctx->FunctionMode = ctx->AnalysisOption = 1;
      break;
    case 'F':
      ctx->FileListMode = 1;
      // -F and -r clear each other's mode and share SourceSpec, so the later of the two wins.
      ctx->RecursiveMode = 0;
      ctx->SourceSpec = argument;
      break;
    case 'h':
      ShowHelp(ctx);
      return kStatusDone;
    case 'i':
      ctx->IdentifyClasses = ctx->AnalysisOption = 1;
      break;
    case 'l':
      ctx->ListFunctionMode = ctx->AnalysisOption = 1;
      break;
    case 'm':
      ctx->MacroMode = ctx->AnalysisOption = 1;
      break;
    case 'n':
      ctx->NoticeMode = ctx->AnalysisOption = 1;
      break;
    case 'p':
      ctx->PrintListing = 1;
      break;
    case 'B':
      ctx->TopMargin = ReadNumber(argument);
      // Too small a number is raised to the minimum, not refused: "-B -3" gives 0 here, and "-P
      // abc" below gives 10.
      if (ctx->TopMargin < 0) {
        ctx->TopMargin = 0;
      }
      break;
    case 'M':
      ctx->LeftMargin = ReadNumber(argument);
      if (ctx->LeftMargin < 0) {
        ctx->LeftMargin = 0;
      }
      break;
    case 'P':
      ctx->PageLength = ReadNumber(argument);
      if (ctx->PageLength < 10) {
        ctx->PageLength = 10;
      }
      break;
    case 'L':
      ctx->LineLength = ReadNumber(argument);
      if (ctx->LineLength < 20) {
        ctx->LineLength = 20;
      }
      break;
    case 'H':
      ctx->ListingTitle = argument;
      break;
    case 'q':
      QuerySetup(ctx, stdin);
      return kStatusDone;
    case 'r':
      ctx->RecursiveMode = 1;
      ctx->FileListMode = 0;
      ctx->SourceSpec = argument;
      // strchr also finds the terminating zero, so the second test is what lets an empty argument
      // through. "c,h" passes, while "./src" is refused for its first character.
      if (std::strchr("*. /\\", argument[0]) != nullptr &&
          argument[0] != '\0') {
        return RecursionArgumentError(ctx);
      }
      break;
    case 'R':
      ctx->ListRecursiveFiles = 1;
      break;
    case 's':
      ctx->SummaryMode = 1;
      break;
    case 't':
      ctx->TemplateMode = ctx->FunctionMode = ctx->IdentifyClasses = 1;
      ctx->AnalysisOption = 1;
      break;
    case 'T':
      ctx->TotalsOnly = ctx->SummaryMode = 1;
      break;
    case 'v':
      ctx->VerboseMode = ctx->AnalysisOption = 1;
      break;
    case 'W':
      ctx->WorkFileMode = ctx->WorkDifferential = 1;
      break;
    case 'w':
      ctx->WorkFileMode = 1;
      ctx->WorkDifferential = 0;
      break;
    case 'x':
      ExtractWork(argument, argv[argc - 1], ctx, 1);
      return kStatusDone;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> SetUpParams(int argc, char** argv, RunContext* ctx) {
  ReadEnvironment(ctx);
  if (argc < 2) {
    ShowSyntax(ctx);
    return kStatusDone;
  }
  // Options in the POSIX style; parsing stops at the first word that does
  // not begin with '-', at a lone "-" and after "--". Nothing is reordered.
  int index = 1;
  while (index < argc) {
    const char* word = argv[index];
    if (word[0] != '-' || word[1] == '\0') {
      break;
    }
    if (std::strcmp(word, "--") == 0) {
      ++index;
      break;
    }
    // Moved on before the letters are read, so that argv[index] is already the word a separate
    // argument comes from.
    ++index;
    for (const char* p = word + 1; *p != '\0'; ++p) {
      char letter = *p;
      const char* spec =
          letter == ':' ? nullptr : std::strchr(kOptionLetters, letter);
      if (spec == nullptr) {
        PrintErr(ctx, "%s: invalid option -- '%c'\n", argv[0], letter);
        return ParseError(ctx);
      }
      const char* argument = nullptr;
      if (spec[1] == ':') {
        // Both "-L80" and "-L 80" give 80; the second form also steps over the word, so the outer
        // loop does not stop at it.
        if (p[1] != '\0') {
          argument = p + 1;
        } else if (index < argc) {
          argument = argv[index++];
        } else {
          PrintErr(ctx, "%s: option requires an argument -- '%c'\n", argv[0],
                   letter);
          return ParseError(ctx);
        }
      }
      if (auto status = ApplyOption(letter, argument, argc, argv, ctx)) {
        return status;
      }
      // The argument used up the rest of this word; without the break, "-L80" would go on to look
      // up 8 as an option.
      if (argument != nullptr) {
        break;
      }
    }
  }
  // A separate option argument counts as well: "-F list" gives index 2 and a count of 1, so the
  // run goes on.
  int first = FirstFileArgument(argc, argv);
  ctx->SummaryMode = 1;
  ctx->FileCount = argc - first;
  if (ctx->FileCount == 0) {
    ShowSyntax(ctx);
    return kStatusDone;
  }
  if (ctx->FileCount > 1) {
    ctx->MultiFile = 1;
  }
  // Settled after the walk so that the order of options does not matter: "-l -f" and "-f -l" both
  // end with ListFunctionMode off.
  if (ctx->FunctionMode) {
    ctx->ListFunctionMode = 0;
  }
  return std::nullopt;
}

}  // namespace qvx
