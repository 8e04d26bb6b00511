/*
 * Prints the complete help text of the program, from the syntax line down to the environment
 * settings. ShowHelp walks the output from top to bottom: constant texts and Section tables go out
 * through PutText and ShowSection, and the sample notices go out through Print with kMsg formats.
 * The prose is fixed, while the program name, the thresholds, the key string and the notice
 * selection are read from the RunContext at the time of the call. They must therefore be set
 * before ShowHelp runs, or the page reports other values than those the run uses.
 */
#include "run/help.h"

#include "notice/notice.h"
#include "report/blocks.h"

namespace qvx {

namespace {

// The option lines of the long syntax; the page-format options of -p are
// indented below it.
constexpr const char* kOptionLines[] = {
    "          A Automated processing terse output",
    "          a Allocation/de-allocation memory function counts",
    "          b Benchmark processing performance",
    "          C Comment Documentation relative to function or class",
    "          c Complexity measure, Cyclomatic and comparative",
    "          d Determine source against LOC algorithm",
    "          f Function names and LOC per function",
    "          F <File List> process file names from list",
    "          h Help text, all options explained",
    "          i Identify class names and location",
    "          l List function names declared in each file",
    "          m Macro names declared in each file",
    "          n Notices for code quality & common errors",
    "          p Printable format for source code",
    "            B Begin Top Margin  (1)",
    "            M Left Margin (5)",
    "            P Page Length (55)",
    "            L Line Length (72)",
    "            H Header String \"string contents\"",
    "          q Query for configuration and notice setup",
    "          r <ext,ext,...> <directory> Recurse directory",
    "          R List the recursive files",
    "          s Summary LOC metrics per file",
    "          t Template Identification and location",
    "          T Totals only mode",
    "          v Verbose LOC, keywords and metrics",
    "          w Work file created for the specified source files",
    "          W Work differential between last (workfile.dat) and now",
    "          x Extract work differential between two work files",
};

// A raw string, so the line breaks and indentation here are exactly what is printed. The text
// starts right after the opening parenthesis, as a line break there would print an extra blank
// line, and the empty line at its end separates it from the next title. By its counting rule, a
// file of 10 physical lines, 2 of which hold both code and a comment, has 12 logical lines.
constexpr const char* kIntroduction =
    R"~(  Quovexa offers a standard way to measure the quantity and the quality
  of the work done on a single module or on a whole project.  A wild card
  may be given for the file name or for its extension.

  Details not covered by this help text are found in the user manual,
  qvx.txt, and in the answers to frequently asked questions, qvxfaq.txt.

  Any file that holds C or C++ source code can be analysed, for example:

      qvx *.*
      qvx *.c
      qvx test.*
      qvx -facmv *.*
      qvx -v *.* > output.doc

  A line of code, LoC, is any line that is neither blank nor a comment
  line.  Effective lines of code, eLoC, are the lines of code without
  those that hold only a brace or only a parenthesis.  A line that holds
  both code and a comment counts as two logical lines, so that the code,
  blank and comment lines add up to the logical lines, which may be more
  than the physical lines of the file.

  Keyword counts, quality notices, the comment percentage and the share
  of white space show how readable a module is and measure its quality.

)~";

// The '*' named here is the last character of a heading in the section tables below. The mark is
// plain text that no code evaluates, so it must be kept right by hand when an option becomes
// combinable or stops being so.
constexpr const char* kOptionsIntroduction =
    R"~(  The options marked with a '*' can be combined into compound reports.
  Common uses are:

      qvx -facmnv *.c *.cc
      qvx -facmnv -r c,cc,h,hh /proj
      qvx -facmnv -F filelist.txt

)~";

// One section per option: heading, text.
struct Section {
  // Holds neither indent nor line break, as ShowSection adds both. A trailing '*' marks an option
  // that can be combined with others.
  const char* heading;
  // Brings its own two-space indent and ends with an empty line. ShowSection prints nothing after
  // it, so without that empty line the next heading would follow directly on the text.
  const char* text;
};

// Printed in array order, and the loop takes its length from the array, so a new entry needs no
// other change to appear. The one-line summary in kOptionLines is separate text and has to be
// extended as well. Raw strings keep paths such as .\src\*.c and quoted arguments as typed, where
// an ordinary literal would need each backslash and quote escaped. The sequence that closes the
// literal must not occur within a text.
constexpr Section kOptionSections[] = {
    {"Automated Processing Output Mode",
     R"~(  -A  Prints one terse line per file, made of "keyword: data" pairs that
      a script can parse easily, for example:

      File: timer.c LoC: 87 eLoC: 66 Comments: 2 Blanks: 16 Lines: 105

      i.e.  qvx -A *.c *.cc

)~"},
    {"Allocation/De-allocation of Memory Mode*",
     R"~(  -a  Counts the calls that allocate memory, malloc, calloc, realloc and
      new, against those that release it, free and delete, so that an
      allocation without a release stands out.

      i.e.  qvx -a *.c

)~"},
    {"Benchmark Mode*",
     R"~(  -b  Times the run and reports its user and system CPU time, its wait
      time and its elapsed time, with the lines and characters processed
      per second, as a timing metric.

      i.e.  qvx -b *.c

)~"},
    {"Comment Documentation Mode",
     R"~(  -C  Extracts the comments that belong to each function and class, so
      that a module is documented from its own source.  This mode is not
      meant to be combined with the other metric options.

      i.e.  qvx -C *.c

)~"},
    {"Complexity Mode*",
     R"~(  -c  Measures the cyclomatic and the comparative complexity of each
      function.

      i.e.  qvx -c *.c *.h

      Cyclomatic complexity is 1 for the function itself plus 1 for each
      while, if, goto and case.  A function with a value of 10 or more
      calls for thorough unit tests.

      Comparative complexity is the number of comparison and logical
      operators (&&, ||, !=, ==, <=, >=, <, >) in the conditions of the if
      and while statements.

      Functional complexity is the sum of the cyclomatic and the
      comparative complexity.  Its maximum and its average are reported
      for each file and for all files together.

)~"},
    {"Deterministic Mode",
     R"~(  -d  Shows each source line with the types it was counted as, so that
      the source can be checked against the LoC algorithm, for example:

      Line 1: /* Return the larger value */
        LOC Type(s): <C Comment>
      Line 2:
        LOC Type(s): <Blank>
      Line 3: int Max(int a, int b) /* a and b */
        LOC Type(s): <Code> <C Comment>
      Line 4: { return a > b ? a : b; } // larger
        LOC Type(s): <Code> <C++ Comment>

      i.e.  qvx -d source.c

)~"},
    {"Function Analysis Mode*",
     R"~(  -f  Finds the functions of each file and reports their names, their
      lines of code and their metrics.  Together with -n each function is
      also checked for the quality notices listed at the end of this text.

      i.e.  qvx -f *.c

)~"},
    {"File List Mode*", R"~(  -F <FileList.txt>
      Reads the names of the files to analyse from a text file that holds
      one file name per line, for example:

      ../src/main.c
      ../src/list.c
      ../include/list.h
      /usr/src/project/io.c

      Wild cards are not expanded in this mode.

      i.e.  qvx -fac -F filelist.txt

)~"},
    {"Help Mode",
     R"~(  -h  Prints this help text, which can be sent to a printer or saved in
      a file.

      i.e.  qvx -h | lpr
            qvx -h > help.txt
            qvx -h > prn

)~"},
    {"Identify Class Mode*",
     R"~(  -i  Reports the name of each class with the line that defines it, and
      identifies template classes and the classes they inherit from.

      i.e.  qvx -i *.cc *.hh

)~"},
    {"List Function Name Mode",
     R"~(  -l  Lists the functions defined in each file, one name per line:

      Function: Show
      Function: Drawable::Drawable
      Function: Drawable::Show

      i.e.  qvx -l *.cc *.c

)~"},
    {"Macro Mode*",
     R"~(  -m  Reports the names of the function-like macros defined in each file.

      i.e.  qvx -fm *.c

)~"},
    {"Quality Notice Mode*",
     R"~(  -n  Checks the source for about 50 common problems and questionable
      constructs, described under Code Quality Analysis below.

      i.e.  qvx -facmn *.cc *.c *.cpp

)~"},
    {"Print Format, Code Listing Mode",
     R"~(  -p  Prints the source files as a paginated listing for a printer.  The
      header of each page shows the file name, the page number and the
      date of the file, and the lines are numbered as the other modes
      number them.  The page format is set with these options:

      -B <number> Top Margin,  Default 0
      -M <number> Left Margin, Default 5
      -P <number> Page Length, Default 55
      -L <number> Line Length, Default 72
      -H "string" Header String

      i.e.  qvx -p *.cc *.c *.cpp
            qvx -p -F filelist.txt
            qvx -p -r cpp,h,hh ./
            qvx -p -B5 -M5 -P60 -L78 -H"My Code" .\src\*.c

)~"},
    {"Query Configuration Mode",
     R"~(  -q  Asks, notice by notice, which quality notices are wanted, and
      prints the number that selects them.  A part of the dialogue:

        Check for line lengths > 80 characters.                    On
        Activate this notification? [y/n]: n
        Notice Activation State                                    Off

      The number is then put into the environment variable QVXNOTICE,
      under the C shell and under DOS respectively:

      setenv QVXNOTICE 31748
      set QVXNOTICE=31748

      i.e.  qvx -q

)~"},
    {"Recursive Descent Mode*",
     R"~(  -r  Walks a directory tree and analyses every file whose extension is
      in the list.  The extensions are separated by commas, and the
      starting point must be a directory.

      i.e.  qvx <options> -r <ext,ext,...> <directory>
            qvx -facr c,cpp ./proj
            qvx -f -a -c -r cc,c,h,hh ../mysrc
            qvx -vr c c:\srcs

)~"},
    {"Recursive File List Mode",
     R"~(  -R  Lists the files found by the walk of -r, as an inventory of the
      project.

      i.e.  qvx -Rr c,h,cc,hh .
            qvx -R -r c,cpp .\proj

)~"},
    {"Summary Mode*",
     R"~(  -s  Reports the lines of code and the comments of each file.

      i.e.  qvx -facmns *.c
            qvx *.c "default if no option specified"

)~"},
    {"Template Identification Mode*",
     R"~(  -t  Identifies template classes and functions and reports the lines
      that declare them.

      i.e.  qvx -t *.c *.cc

)~"},
    {"Totals Only Mode*", R"~(  -T  Reports only the grand totals of all files.

      i.e.  qvx -T *.c *.cc
            qvx -Tr c,h c:\src
            qvx -Tvr c ./project

)~"},
};

// Stands between the title of the work analysis part and its first section. The closing empty line
// keeps it apart from the heading that follows.
constexpr const char* kWorkIntroduction =
    R"~(  The LoC metrics of a code tree can be tracked over time.  A work file
  keeps the size metrics of each file; comparing it with a later one,
  with -W or -x, shows the lines added, changed and removed and the rate
  of work per hour and per day.

)~";

// Kept apart from kOptionSections because these entries are printed under a title and introduction
// of their own. The order follows the use: -w creates the workfile.dat that -W compares against,
// and -x then takes two work files by name.
constexpr Section kWorkSections[] = {
    {"Work Analysis File Creation*",
     R"~(  -w  Creates a work file of the analysed files, named after the date of
      the run, and copies it to workfile.dat as the baseline for the next
      comparison.

      i.e.  qvx -w -r c,cc,h,hh /project1

)~"},
    {"Work Analysis From Last Work Analysis File",
     R"~(  -W  Creates a new work file and compares it with workfile.dat, the
      last one created.  The files analysed must be those that created
      workfile.dat.

      i.e.  qvx -W -r c,cc,h,hh /project1

)~"},
    {"Work Analysis Extraction From Work Analysis Files",
     R"~(  -x  Compares two work files of the same code tree, the older one
      first, and reports the change of each file and the rate of work.

      i.e.  qvx -x <ancestor file> <current file>

)~"},
};

// A single Section outside both tables, so that it can follow the work analysis sections; ShowHelp
// passes it to ShowSection directly.
constexpr Section kVerboseSection = {
    "Verbose Mode*",
    R"~(  -v  Reports many metrics for each file, among them the keyword and
      operator counts and their percentages, and a grand total for all
      files.

      i.e.  qvx -facmnv *.cpp *.c

)~"};

// The line break right after the opening parenthesis is printed and leaves a blank line below the
// centred title. The text ends with a single line break, because ShowGroupTitle starts with one
// and so supplies the blank line before the first group.
constexpr const char* kQualityIntroduction = R"~(
  With -fn the source is checked for the following conditions, which
  depart from standard coding practice or point to latent problems.
)~";

// Starts with a line break to leave a blank line under the dash rule. The keyword table is plain
// text that is not generated from any list in the code, so a change to the keywords checked has to
// be repeated here by hand.
constexpr const char* kMigrationIntroduction = R"~(
  C files are checked for the keywords that ANSI C++ adds to ANSI C, as
  they stand in the way of compiling the file as C++.  The check can be
  switched off with -q.

  ANSI C++ Keywords additional to ANSI C Syntax:

      asm              bool             catch            class
      const_cast       delete           dynamic_cast     false
      friend           mutable          namespace        new
      operator         overload         private          protected
      public           reinterpret_cast static_cast      template
      this             throw            true             try
      typeid           using            virtual          wchar_t
)~";

// Ends with a colon because ShowSettings prints the setting lines directly after it. Those lines
// hold values known only at run time, so they cannot be part of this constant.
constexpr const char* kSettingsIntroduction =
    R"~(  The limits of the notices on the comment percentage, the white space
  percentage and the lines per function can be set in the environment,
  as can the notice selection and the key string:

)~";

// The heading is passed as an argument and not as the format, so a percent sign in it would be
// printed as it stands. The blank line between sections comes from the end of the text, not from
// here.
void ShowSection(RunContext* ctx, const Section& section) {
  Print(ctx, "  %s\n", section.heading);
  DashRule(ctx);
  PutText(ctx, section.text);
}

// A group of sample notices: its title over the dash rule.
void ShowGroupTitle(RunContext* ctx, const char* title) {
  // The leading line break sets the group apart from whatever was printed before it, so callers
  // need not end their output with a blank line.
  Print(ctx, "\n  %s\n", title);
  DashRule(ctx);
}

void ShowOptions(RunContext* ctx) {
  // The syntax line takes the program name from the context, while the examples in the constant
  // texts spell out qvx. The %s conversion needs a C string, hence c_str().
  Print(ctx,
        "  Syntax: %s <-option -option parameter> filename or wild cards\n",
        ctx->ProgramName.c_str());
  for (const char* line : kOptionLines) {
    // The entries of kOptionLines hold no line break, so it is added here.
    Print(ctx, "%s\n", line);
  }
  // Closes the option list with the file name argument, indented by ten spaces to line up with the
  // option letters. The first line break leaves a blank line before it and the last two leave one
  // after it.
  PutText(ctx, "\n          filename or *.c *.h ../src/*.c etc.\n\n");
}

// The notices of the quality checks, with sample values and the current
// thresholds.
void ShowQualityNotices(RunContext* ctx) {
  // The text of the -n option refers the reader to this title by its wording, so the two must be
  // changed together.
  PutCentered(ctx, "Code Quality Analysis");
  PutText(ctx, kQualityIntroduction);

  ShowGroupTitle(ctx, "Latent Code Problems:");
  // The numbers in these calls are made-up samples, not results of an analysis. The arguments must
  // agree in number, order and type with the conversions of the kMsg format, which is why the
  // constants carry the L suffix: a plain int where a long is read is undefined behaviour in a
  // printf-style call.
  Print(ctx, kMsgEllipsis, 317L);
  Print(ctx, kMsgNonAnsiFunction);
  Print(ctx, kMsgSwitchDefault);
  Print(ctx, kMsgCaseBreak);
  Print(ctx, kMsgPreIncrementMacro, 532L);
  Print(ctx, kMsgPreIncrement, 544L);
  Print(ctx, kMsgPreDecrementMacro, 557L);
  Print(ctx, kMsgPreDecrement, 569L);
  Print(ctx, kMsgAssignInIf, 585L);
  Print(ctx, kMsgAssignInWhile, 590L);
  Print(ctx, kMsgQuestionMark, 612L);
  Print(ctx, kMsgRealloc, 913L);

  ShowGroupTitle(ctx, "Portability and Maintainability Issues:");
  // One format serves all five keywords, so the keyword is an argument. It is given twice because
  // each conversion consumes an argument of its own; both must name the same keyword for the
  // notice to make sense.
  Print(ctx, kMsgScope, 234L, "if", "if");
  Print(ctx, kMsgScope, 244L, "else", "else");
  Print(ctx, kMsgScope, 254L, "for", "for");
  Print(ctx, kMsgScope, 264L, "while", "while");
  Print(ctx, kMsgScope, 274L, "do", "do");
  // The sample is consistent in itself: the name is 37 characters long, the number passed with it.
  // Whoever changes the name must count again.
  Print(ctx, kMsgFunctionNameLength, "Show_List_From_Database_Optical_Parts",
        37L);
  Print(ctx, kMsgBracketBalance);
  Print(ctx, kMsgParenBalance);
  Print(ctx, kMsgFriendClass, 417L, "Graphics");
  Print(ctx, kMsgGoto, 734L);

  ShowGroupTitle(ctx, "C to C++ Migration Analysis");
  PutText(ctx, kMigrationIntroduction);
  // The sample keyword is the first entry of the table printed just above.
  Print(ctx, kMsgCppKeyword, 5L, "asm");

  // The limits are converted once and used for both the function and the file notices.
  // ShowSettings converts the same fields in the same way, so the notices and the environment
  // settings show equal numbers.
  int min_comment = ThresholdInt(ctx->MinCommentPercent);
  int min_white = ThresholdInt(ctx->MinWhitePercent);
  ShowGroupTitle(ctx, "Code Understandability Analysis:");
  Print(ctx, kMsgLineLength, 311L, 92L);
  // Unlike the sample figures around it, this is the limit now in effect.
  Print(ctx, kMsgFunctionLoc, ctx->MaxFunctionLoc);
  // In this and the next three notices the measured percentage is an invented double, while the
  // second argument is the current limit as an int. Swapping the two would break the match with
  // the conversions.
  Print(ctx, kMsgFunctionComments, 7.4, min_comment);
  Print(ctx, kMsgFunctionWhiteSpace, 3.3, min_white);
  Print(ctx, kMsgFileComments, 2.3, min_comment);
  Print(ctx, kMsgFileWhiteSpace, 4.3, min_white);
}

// The key string notice and the environment settings now in effect.
void ShowSettings(RunContext* ctx) {
  ShowGroupTitle(ctx, "Miscellaneous Notifications");
  // Shows the key string held in the context, whereas the setenv line for QVXKEYSTR below carries
  // a fixed example.
  Print(ctx, kMsgKeyString, ctx->KeyString.c_str());
  PutText(ctx, kSettingsIntroduction);
  // The adjacent literals join into one format with four conversions, filled in order by the
  // notice selection, the comment limit, the white space limit and the lines per function. The key
  // string line has none, so it takes no argument. With NoticeBits at 31748 the first line ends in
  // "setenv QVXNOTICE 31748", which can be entered in the C shell to keep the selection.
  Print(ctx,
        "  Specify which notices to check '-q'      - setenv QVXNOTICE %u\n"
        "  Specify a key string for CM control      - setenv QVXKEYSTR "
        "\"@(#)Ver\"\n"
        "  Comment Percentage per file/function     - setenv QVXCOMMENT %d\n"
        "  White space percentage per file/function - setenv QVXWHITE %d\n"
        "  Maximum Lines per function (module)      - setenv QVXLINES %d\n\n",
        ctx->NoticeBits, ThresholdInt(ctx->MinCommentPercent),
        ThresholdInt(ctx->MinWhitePercent), ctx->MaxFunctionLoc);
}

}  // namespace

// The order of the parts matters to the reader, since the texts refer to one another: -f points to
// the notices at the end of the help, and -n to the analysis below it. Moving ShowQualityNotices
// ahead of the option sections would make both references wrong.
void ShowHelp(RunContext* ctx) {
  PutText(ctx, "\n");
  PutCentered(ctx, "QVX Help Text");
  ShowHeader(ctx);
  ShowOptions(ctx);
  PutText(ctx, kIntroduction);

  PutCentered(ctx, "Run Time Switch Options");
  // Needed because kOptionsIntroduction does not start with a line break of its own, as
  // kQualityIntroduction does.
  PutText(ctx, "\n");
  PutText(ctx, kOptionsIntroduction);
  for (const Section& section : kOptionSections) {
    ShowSection(ctx, section);
  }

  PutCentered(ctx, "  Work Analysis Based on LOC Metric Differentials");
  // This title is followed by a rule instead of a blank line, and the introduction comes directly
  // under it.
  DashRule(ctx);
  PutText(ctx, kWorkIntroduction);
  for (const Section& section : kWorkSections) {
    ShowSection(ctx, section);
  }
  ShowSection(ctx, kVerboseSection);

  ShowQualityNotices(ctx);
  // Comes last so that the settings follow the notices whose limits they control.
  ShowSettings(ctx);
}

}  // namespace qvx
