#include "work/work_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "scratch.h"

namespace qvx {
namespace {

// A scratch directory that is removed with the test.
class WorkReaderTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  ScratchDir dir_{"qvx_work_reader_"};
};

const std::string kHeader =
    "Quovexa Work File\nDO NOT EDIT - This is a Generated File\n3.00\n"
    "1767323045\n";

// "name:loc" for each record, head to tail.
std::vector<std::string> Summary(const Llist<FileData>& list) {
  std::vector<std::string> out;
  for (const auto& [name, d] : list) {
    out.push_back(name + ":" + std::to_string(d.loc));
  }
  return out;
}

TEST_F(WorkReaderTest, ReadsHeaderTimeAndRecordsInNameOrder) {
  std::string path = Write(
      "w", kHeader + "b.c 1767323045 120 7 6 2 1 10\na.c 5 6 1 2 3 4 5\n");
  RunContext ctx{RunContext::InMemory{}};
  Llist<FileData> list;
  long time = -1;
  ASSERT_TRUE(LoadWorkFile(path.c_str(), &time, &list, &ctx));
  EXPECT_EQ(time, 1767323045);
  EXPECT_EQ(Summary(list), (std::vector<std::string>{"a.c:1", "b.c:7"}));
  const FileData& b = *list.Search("b.c");
  EXPECT_EQ(b.time, 1767323045);
  EXPECT_EQ(b.size, 120);
  EXPECT_EQ(b.eloc, 6);
  EXPECT_EQ(b.comments, 2);
  EXPECT_EQ(b.blanks, 1);
  EXPECT_EQ(b.lines, 10);
  EXPECT_EQ(b.state, kUnp);
  EXPECT_EQ(ctx.Err.Text(), "");
}

TEST_F(WorkReaderTest, DamagedFilesKeepTheRecordsBeforeTheDamage) {
  const std::string good = "a.c 1 2 3 4 5 6 7\n";
  const std::string long_name(5000, 'n');
  struct Case {
    const char* what;
    std::string text;
    long time;
    std::vector<std::string> records;
  } cases[] = {
      {"empty file", "", 0, {}},
      {"header only", kHeader, 1767323045, {}},
      {"two header lines", "x\n  -42abc\n", -42, {}},
      {"time saturates at 32 bits", "a\nb\nc\n99999999999\n", 2147483647, {}},
      {"missing field",
       kHeader + good + "b.c 1 2 3 4 5 6\nc.c 1 2 3 4 5 6 7\n",
       1767323045,
       {"a.c:3"}},
      {"non-numeric field",
       kHeader + good + "b.c 1 2 x 4 5 6 7\nc.c 1 2 3 4 5 6 7\n",
       1767323045,
       {"a.c:3"}},
      {"end of file inside a record",
       kHeader + good + "b.c 1 2 3",
       1767323045,
       {"a.c:3"}},
      {"last record without line end",
       kHeader + good + "b.c 1 2 3 4 5 6 7",
       1767323045,
       {"a.c:3"}},
      {"trailing blank lines",
       kHeader + good + "\n\n  \n",
       1767323045,
       {"a.c:3"}},
      {"records over several lines and CR LF",
       "h\r\nh\r\nh\r\n100\r\na.c 1 2\r\n 3 4 5 6 7\r\nb.c\t1 2 -3 +4 5 6 "
       "7\r\n",
       100,
       {"a.c:3", "b.c:-3"}},
      {"very long name",
       kHeader + long_name + " 1 2 3 4 5 6 7\n",
       1767323045,
       {long_name + ":3"}},
      {"64-bit values",
       kHeader + "a.c 1 2 4294967296 4 5 6 7\n",
       1767323045,
       {"a.c:4294967296"}},
      {"values beyond 64 bits saturate",
       kHeader + "a.c 1 2 99999999999999999999 4 5 6 7\n"
                 "b.c 1 2 -99999999999999999999 4 5 6 7\n",
       1767323045,
       {"a.c:9223372036854775807", "b.c:-9223372036854775808"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Write("w", c.text);
    RunContext ctx{RunContext::InMemory{}};
    Llist<FileData> list;
    long time = -1;
    ASSERT_TRUE(LoadWorkFile(path.c_str(), &time, &list, &ctx));
    EXPECT_EQ(time, c.time);
    EXPECT_EQ(Summary(list), c.records);
  }
}

TEST_F(WorkReaderTest, HeaderLinesAreReadInPiecesOf511) {
  // A first line of 1100 characters is three pieces, so the fourth piece
  // read is the file's second line.
  std::string path = Write(
      "w", std::string(1100, 'x') + "\n77\nnot a time\na.c 1 2 3 4 5 6 7\n");
  RunContext ctx{RunContext::InMemory{}};
  Llist<FileData> list;
  long time = 0;
  ASSERT_TRUE(LoadWorkFile(path.c_str(), &time, &list, &ctx));
  EXPECT_EQ(time, 77);
  // "not a time" does not scan as a record, so nothing is loaded.
  EXPECT_TRUE(list.Empty());
}

TEST_F(WorkReaderTest, MissingFileOrDirectoryIsReported) {
  RunContext ctx{RunContext::InMemory{}};
  Llist<FileData> list;
  long time = 5;
  std::string missing = dir_.path() + "/missing.dat";
  EXPECT_FALSE(LoadWorkFile(missing.c_str(), &time, &list, &ctx));
  EXPECT_FALSE(LoadWorkFile(dir_.path().c_str(), &time, &list, &ctx));
  EXPECT_EQ(ctx.Err.Text(), "  Error: " + missing +
                                ", No such file or directory  Error: " +
                                dir_.path() + ", Is a directory");
  EXPECT_EQ(time, 5);
}

FileData Record(const std::string& name, long loc, long size = 100) {
  FileData d;
  d.name = name;
  d.time = 1000;
  d.size = size;
  d.loc = loc;
  d.eloc = loc - 1;
  d.comments = 2;
  d.blanks = 1;
  d.lines = loc + 3;
  return d;
}

void Add(Llist<FileData>* list, FileData d) {
  std::string name = d.name;
  list->Add(name, std::move(d));
}

// "state name loc eloc comments blanks lines size" for each result.
std::vector<std::string> Rows(const Llist<FileData>& list) {
  std::vector<std::string> rows;
  for (const auto& [name, d] : list) {
    rows.push_back(std::string(pstate[d.state]) + " " + name + " " +
                   std::to_string(d.loc) + " " + std::to_string(d.eloc) + " " +
                   std::to_string(d.comments) + " " + std::to_string(d.blanks) +
                   " " + std::to_string(d.lines) + " " +
                   std::to_string(d.size) + " t" + std::to_string(d.time));
  }
  return rows;
}

const char kTableHead[] =
    "           LoC     eLoC  Comment   Blanks    Lines     Bytes File\n"
    "  ----------------------------------------------------------------------"
    "--\n";

TEST(DiffWorkListsTest, StatesChangesAndTotals) {
  Llist<FileData> ancestor;
  Llist<FileData> latest;
  Llist<FileData> result;
  Add(&ancestor, Record("a.c", 10));
  Add(&ancestor, Record("b.c", 20));
  Add(&ancestor, Record("d.c", 40, 400));
  Add(&latest, Record("b.c", 20));
  Add(&latest, Record("c.c", 30, 300));
  FileData d = Record("d.c", 50, 600);
  d.time = 2000;
  Add(&latest, d);
  // Only the time differs: still equal.
  latest.Search("b.c")->time = 9999;

  RunContext ctx{RunContext::InMemory{}};
  DiffWorkLists(&ancestor, &latest, &result, &ctx);
  EXPECT_EQ(ctx.Out.Text(), kTableHead);
  EXPECT_EQ(Rows(result), (std::vector<std::string>{
                              "Rem a.c -10 -9 -2 -1 -13 -100 t1000",
                              "Equ b.c 0 0 0 0 0 0 t9999",
                              "New c.c 30 29 2 1 33 300 t1000",
                              "Mod d.c 10 10 0 0 10 200 t2000",
                          }));
  EXPECT_EQ(latest.Search("b.c")->state, kPrc);
  EXPECT_EQ(latest.Search("c.c")->state, kUnp);
  // c.c - a.c + the change of d.c.
  EXPECT_EQ(ctx.WorkDeltaLoc, 30 - 10 + 10);
  EXPECT_EQ(ctx.WorkDeltaEloc, 29 - 9 + 10);
  EXPECT_EQ(ctx.WorkDeltaComments, 0);
  EXPECT_EQ(ctx.WorkDeltaBlanks, 0);
  EXPECT_EQ(ctx.WorkDeltaLines, 33 - 13 + 10);
  EXPECT_EQ(ctx.WorkDeltaBytes, 300 - 100 + 200);
}

TEST(DiffWorkListsTest, DuplicateNames) {
  // The latest has x.c twice: the one added later comes first and matches;
  // the other is new.
  {
    Llist<FileData> ancestor;
    Llist<FileData> latest;
    Llist<FileData> result;
    Add(&ancestor, Record("x.c", 5));
    Add(&latest, Record("x.c", 7));
    Add(&latest, Record("x.c", 5));
    RunContext ctx{RunContext::InMemory{}};
    DiffWorkLists(&ancestor, &latest, &result, &ctx);
    EXPECT_EQ(Rows(result), (std::vector<std::string>{
                                "New x.c 7 6 2 1 10 100 t1000",
                                "Equ x.c 0 0 0 0 0 0 t1000",
                            }));
    EXPECT_EQ(ctx.WorkDeltaLoc, 7);
  }
  // The ancestor has x.c twice: both match the one latest record.
  {
    Llist<FileData> ancestor;
    Llist<FileData> latest;
    Llist<FileData> result;
    Add(&ancestor, Record("x.c", 5));
    Add(&ancestor, Record("x.c", 4));
    Add(&latest, Record("x.c", 5));
    RunContext ctx{RunContext::InMemory{}};
    DiffWorkLists(&ancestor, &latest, &result, &ctx);
    EXPECT_EQ(Rows(result), (std::vector<std::string>{
                                "Equ x.c 0 0 0 0 0 0 t1000",
                                "Mod x.c 1 1 0 0 1 0 t1000",
                            }));
    EXPECT_EQ(ctx.WorkDeltaLoc, 1);
  }
}

TEST(DiffWorkListsTest, NamesAreComparedByteForByte) {
  Llist<FileData> ancestor;
  Llist<FileData> latest;
  Llist<FileData> result;
  Add(&ancestor, Record("src/A.c", 1));
  Add(&ancestor, Record("./x.c", 2));
  Add(&latest, Record("src/a.c", 1));
  Add(&latest, Record("x.c", 2));
  RunContext ctx{RunContext::InMemory{}};
  DiffWorkLists(&ancestor, &latest, &result, &ctx);
  std::vector<std::string> states;
  for (const auto& [name, d] : result) {
    states.push_back(std::string(pstate[d.state]) + " " + name);
  }
  EXPECT_EQ(states, (std::vector<std::string>{"Rem ./x.c", "Rem src/A.c",
                                              "New src/a.c", "New x.c"}));
  EXPECT_EQ(ctx.WorkDeltaLoc, 0);
}

TEST(DiffWorkListsTest, EmptyAncestorMakesEverythingNew) {
  Llist<FileData> ancestor;
  Llist<FileData> latest;
  Llist<FileData> result;
  Add(&latest, Record("b.c", 2));
  Add(&latest, Record("a.c", 1));
  RunContext ctx{RunContext::InMemory{}};
  DiffWorkLists(&ancestor, &latest, &result, &ctx);
  EXPECT_EQ(Rows(result), (std::vector<std::string>{
                              "New a.c 1 0 2 1 4 100 t1000",
                              "New b.c 2 1 2 1 5 100 t1000",
                          }));
  EXPECT_EQ(ctx.WorkDeltaBytes, 200);
}

TEST(DiffWorkListsTest, ExtremeValuesWrapInsteadOfOverflowing) {
  Llist<FileData> ancestor;
  Llist<FileData> latest;
  Llist<FileData> result;
  FileData a = Record("a.c", 1);
  a.loc = -9223372036854775807L - 1;
  FileData l = Record("a.c", 1);
  l.loc = 9223372036854775807L;
  Add(&ancestor, a);
  Add(&latest, l);
  RunContext ctx{RunContext::InMemory{}};
  DiffWorkLists(&ancestor, &latest, &result, &ctx);
  EXPECT_EQ(ctx.WorkDeltaLoc, -1);
}

}  // namespace
}  // namespace qvx
