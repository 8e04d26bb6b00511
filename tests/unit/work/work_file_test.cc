#include "work/work_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch.h"

namespace qvx {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs each test in a scratch directory of its own, in UTC.
class WorkFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    had_tz_ = tz != nullptr;
    old_tz_ = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", old_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScratchDir dir_{"qvx_work_file_", true};
  std::string old_tz_;
  bool had_tz_ = false;
};

TEST_F(WorkFileTest, NameFollowsTheLocalDate) {
  struct Case {
    int year, month, day;
    const char* name;
  } cases[] = {
      {2005, 1, 5, "kv010520.5"},
      {2026, 12, 21, "kv122120.26"},
      {1999, 3, 3, "kv030319.99"},
      {2000, 7, 4, "kv070420.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct tm parts = {};
    parts.tm_year = c.year - 1900;
    parts.tm_mon = c.month - 1;
    parts.tm_mday = c.day;
    parts.tm_hour = 12;
    EXPECT_EQ(WorkFileName(timegm(&parts)), c.name);
  }
}

TEST_F(WorkFileTest, WritesHeaderAndRecordsThenCopies) {
  RunContext ctx{RunContext::InMemory{}};
  long before = static_cast<long>(std::time(nullptr));
  ctx.WorkFile = CreateWorkFile(&ctx);
  ASSERT_NE(ctx.WorkFile, nullptr);
  std::string name = ctx.WorkFilePath;
  EXPECT_EQ(name, WorkFileName(std::time(nullptr)));
  ctx.FileTime = 1767323045;
  ctx.FileSize = 5000000000;  // beyond 32 bits
  ctx.CodeLines = 10;
  ctx.BraceOnlyLines = 2;
  ctx.ParenOnlyLines = 1;
  ctx.CommentLines = 3;
  ctx.BlankLines = 4;
  ctx.PhysicalLines = 17;
  WriteWorkRecord("src/a.c", &ctx);
  ASSERT_TRUE(CompleteWorkFile(&ctx));
  EXPECT_EQ(ctx.WorkFile, nullptr);
  EXPECT_EQ(ctx.Out.Text(),
            "  Creating a Work Analysis File: " + name +
                "\n\n\n  Completed Work Analysis File: " + name +
                "\n  Copied " + name +
                " to workfile.dat for last work differentials\n");
  EXPECT_EQ(ctx.Err.Text(), "");

  std::string text = ReadAll(name);
  const std::string head =
      "Quovexa Work File\nDO NOT EDIT - This is a Generated File\n3.00\n";
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
  size_t time_end = text.find('\n', head.size());
  long created = std::stol(text.substr(head.size(), time_end - head.size()));
  EXPECT_GE(created, before);
  EXPECT_LE(created, before + 5);
  EXPECT_EQ(text.substr(time_end + 1),
            "src/a.c 1767323045 5000000000 10 7 3 4 17\n");
  EXPECT_EQ(ReadAll("workfile.dat"), text);
  struct stat status;
  ASSERT_EQ(stat("workfile.dat", &status), 0);
  EXPECT_EQ(status.st_mode & 0007, 0u);  // no access for others
}

TEST_F(WorkFileTest, FailedCopyKeepsCompletedLineButFails) {
  RunContext ctx{RunContext::InMemory{}};
  ASSERT_EQ(mkdir("workfile.dat", 0755), 0);
  ctx.WorkFile = CreateWorkFile(&ctx);
  ASSERT_NE(ctx.WorkFile, nullptr);
  std::string name = ctx.WorkFilePath;
  EXPECT_FALSE(CompleteWorkFile(&ctx));
  EXPECT_EQ(ctx.Out.Text(),
            "  Creating a Work Analysis File: " + name +
                "\n\n\n  Completed Work Analysis File: " + name + "\n");
  EXPECT_EQ(ctx.Err.Text(),
            "  Error: Failed to create/open the file workfile.dat  Is a "
            "directory\n");
}

TEST_F(WorkFileTest, CopyFileErrors) {
  RunContext ctx{RunContext::InMemory{}};
  EXPECT_EQ(CopyFile("out", nullptr, &ctx), -1);
  EXPECT_EQ(CopyFile(nullptr, "in", &ctx), -1);
  EXPECT_EQ(ctx.Err.Text(), "");
  EXPECT_EQ(CopyFile("out", "missing", &ctx), -1);
  EXPECT_EQ(ctx.Err.Text(),
            "  Error: Failed to open the file missing\n  No such file or "
            "directory");
  EXPECT_NE(access("out", F_OK), 0);  // nothing created
  ctx.Err.Clear();
  std::ofstream("in", std::ios::binary) << std::string(10000, 'z');
  EXPECT_EQ(CopyFile("out", "in", &ctx), 10000);
  EXPECT_EQ(ReadAll("out"), std::string(10000, 'z'));
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(CopyFile("/dev/full", "in", &ctx), -1);
    EXPECT_EQ(ctx.Err.Text(),
              "  Error: Failed to write the file /dev/full  No space left on "
              "device\n");
  }
}

TEST_F(WorkFileTest, WriteFailureIsReportedOnceAndStopsTheEnd) {
  if (access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "no /dev/full";
  }
  RunContext ctx{RunContext::InMemory{}};
  ctx.WorkFilePath = "kv-full";
  ctx.WorkFile = std::fopen("/dev/full", "wb");
  ASSERT_NE(ctx.WorkFile, nullptr);
  // More than a stream buffer, so the failure shows before the close.
  for (int i = 0; i < 2000; ++i) {
    WriteWorkRecord("some/longer/path/name.c", &ctx);
  }
  EXPECT_TRUE(ctx.WorkFileFailed);
  EXPECT_FALSE(CompleteWorkFile(&ctx));
  EXPECT_EQ(ctx.WorkFile, nullptr);
  EXPECT_EQ(ctx.Err.Text(),
            "\n  Write File Error: kv-full - No space left on device\n");
  EXPECT_EQ(ctx.Out.Text(), "");
  EXPECT_NE(access("workfile.dat", F_OK), 0);
}

TEST_F(WorkFileTest, UnwritableDirectoryMeansNoWorkFile) {
  RunContext ctx{RunContext::InMemory{}};
  // A directory in the way of the dated name.
  ASSERT_EQ(mkdir(WorkFileName(std::time(nullptr)).c_str(), 0755), 0);
  EXPECT_EQ(CreateWorkFile(&ctx), nullptr);
  EXPECT_EQ(ctx.Err.Text(), "\n  Create File Error: " + ctx.WorkFilePath +
                                " - Is a directory\n");
  EXPECT_EQ(ctx.Out.Text(), "");
}

}  // namespace
}  // namespace qvx
