/*
 * Checks how the files to process are gathered, either from a list file read name by name or from
 * a directory walk that matches extensions. Each test works in its own scratch directory, runs the
 * calls on an in-memory context and compares the names, the return values or the exact text in Out
 * or Err. ListNames and Paths turn the two kinds of result into vectors, so order and duplicates
 * count in the comparisons.
 */
#include "run/file_sources.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "scratch.h"

namespace qvx {
namespace {

// A scratch directory; paths in the tests are relative to it.
class FileSourcesTest : public ::testing::Test {
 protected:
  // The directory part of path must exist already: a stream that fails to open reports nothing
  // here.
  static void File(const std::string& path, const std::string& text = "") {
    std::ofstream(path, std::ios::binary) << text;
  }
  // A failed ASSERT leaves only this helper; the calling test goes on.
  static void Dir(const std::string& path) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
  }
  ScratchDir dir_{"qvx_file_sources_", true};
};

std::vector<std::string> Paths(const Llist<NameData>& list) {
  std::vector<std::string> paths;
  for (const auto& [key, entry] : list) {
    paths.push_back(entry.name);
  }
  return paths;
}

std::vector<std::string> ListNames(const std::string& text) {
  std::ofstream("list", std::ios::binary) << text;
  RunContext ctx{RunContext::InMemory{}};
  ctx.SourceSpec = "list";
  EXPECT_TRUE(OpenFileList(&ctx));
  std::vector<std::string> names;
  std::string name;
  while (NextListName(&ctx, &name)) {
    names.push_back(name);
  }
  EXPECT_EQ(ctx.FileListStream, nullptr);  // closed at the end
  return names;
}

TEST_F(FileSourcesTest, ListNamesEndAtBlankTabCrOrLf) {
  // Longer than one piece: the 600 characters come back as two names, 511 and then the remaining
  // 89.
  const std::string long_line = std::string(600, 'a') + "\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
  } cases[] = {
      {"plain", "a.c\nb.c\n", {"a.c", "b.c"}},
      {"leading blank gives an empty name", "  a.c\n", {""}},
      {"two names on a line", "a.c b.c\n", {"a.c"}},
      {"tab", "a.c\tx\n", {"a.c"}},
      {"CR LF", "a.c\r\nb.c\r\n", {"a.c", "b.c"}},
      {"lone CR ends the name", "a.c\rb.c\n", {"a.c"}},
      {"empty line", "a.c\n\nb.c\n", {"a.c", "", "b.c"}},
      {"last line without line end", "a.c\nb.c", {"a.c", "b.c"}},
      {"empty list", "", {}},
      {"long line in pieces of 511",
       long_line,
       {std::string(511, 'a'), std::string(89, 'a')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ListNames(c.text), c.names);
  }
}

TEST_F(FileSourcesTest, ListThatCannotBeOpened) {
  Dir("adir");
  // A directory must fail at the open as a missing file does, not pass for an empty list.
  for (const char* path : {"missing", "adir"}) {
    RunContext ctx{RunContext::InMemory{}};
    ctx.SourceSpec = path;
    EXPECT_FALSE(OpenFileList(&ctx));
    std::string reason = std::string(path) == "missing"
                             ? "No such file or directory"
                             : "Is a directory";
    EXPECT_EQ(ctx.Err.Text(), "  Cannot open the specified file: " +
                                  std::string(path) + "\n  " + reason + "\n\n");
  }
}

TEST_F(FileSourcesTest, RecursionDirectoryIsTheLastWord) {
  RunContext ctx{RunContext::InMemory{}};
  ctx.SourceSpec = "c,h";
  char program[] = "qvx", option[] = "-r", spec[] = "c,h", dir[] = "src";
  char* with_dir[] = {program, option, spec, dir};
  char* without_dir[] = {program, option, spec};
  EXPECT_EQ(RecursionDirectory(4, with_dir, &ctx), "src");
  // With three words the last one is the extension list itself, so the walk starts at the current
  // directory.
  EXPECT_EQ(RecursionDirectory(3, without_dir, &ctx), ".");
}

TEST_F(FileSourcesTest, WalkCollectsMatchingPathsInByteOrder) {
  Dir("src");
  Dir("src/sub");
  // A directory whose own name matches c: its path is listed and its content is walked too.
  Dir("src/old.c");
  Dir("src/Zed");
  File("src/b.c");
  File("src/a.h");
  File("src/a.cpp");
  File("src/x.C");
  File("src/Makefile");
  File("src/c");
  File("src/sub/deep.c");
  File("src/old.c/in.c");
  File("src/Zed/z.h");
  File("src/trailing.");
  struct Case {
    const char* directory;
    // Extensions are parted by a comma or a blank and may carry a leading "*.". They match whole
    // and by case, so c takes neither a.cpp nor x.C, nor the file named c, which has no dot.
    const char* extensions;
    std::vector<std::string> paths;
  } cases[] = {
      {"src",
       "c,h",
       {"src/Zed/z.h", "src/a.h", "src/b.c", "src/old.c", "src/old.c/in.c",
        "src/sub/deep.c"}},
      {"src/", "cpp", {"src/a.cpp"}},
      {"src", "*.C", {"src/x.C"}},
      {"src", "h cpp", {"src/Zed/z.h", "src/a.cpp", "src/a.h"}},
      {"src/sub", "c", {"src/sub/deep.c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " " + c.extensions);
    RunContext ctx{RunContext::InMemory{}};
    Llist<NameData> list;
    EXPECT_TRUE(ReadDir(&list, c.directory, c.extensions, &ctx));
    // Capitals sort before small letters in byte order, so src/Zed/z.h comes ahead of src/a.h.
    EXPECT_EQ(Paths(list), c.paths);
    EXPECT_EQ(ctx.Err.Text(), "");
  }
}

TEST_F(FileSourcesTest, WalkOfDotAndBackslashEndedPaths) {
  File("a.c");
  RunContext ctx{RunContext::InMemory{}};
  Llist<NameData> list;
  EXPECT_TRUE(ReadDir(&list, ".", "c", &ctx));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"./a.c"}));
  // A path ending in a backslash gets no second separator.
  Dir("back\\");
  // On POSIX a backslash is an ordinary character of the directory's name, so creating a file
  // inside it still needs the slash.
  File("back\\/b.c");
  Llist<NameData> back;
  EXPECT_TRUE(ReadDir(&back, "back\\", "c", &ctx));
  EXPECT_EQ(Paths(back), (std::vector<std::string>{"back\\b.c"}));
}

TEST_F(FileSourcesTest, LinksUpTheTreeAreNotWalkedAgain) {
  Dir("top");
  Dir("top/sub");
  File("top/sub/a.c");
  // Leads from top/sub back to top. Its name matches c, so the link itself is listed, but
  // following it would reach sub and the link again without end. The link self matches nothing and
  // is absent below.
  ASSERT_EQ(symlink("..", "top/sub/up.c"), 0);
  ASSERT_EQ(symlink(".", "top/self"), 0);
  // A link to a directory off the chain is walked like any directory.
  Dir("other");
  File("other/o.c");
  ASSERT_EQ(symlink("../other", "top/other"), 0);
  RunContext ctx{RunContext::InMemory{}};
  Llist<NameData> list;
  EXPECT_TRUE(ReadDir(&list, "top", "c", &ctx));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{
                             "top/other/o.c", "top/sub/a.c", "top/sub/up.c"}));
  EXPECT_EQ(ctx.Err.Text(), "");
}

TEST_F(FileSourcesTest, DirectoriesThatCannotBeOpened) {
  RunContext ctx{RunContext::InMemory{}};
  Llist<NameData> list;
  // A starting directory that cannot be opened makes ReadDir return false and adds no names. The
  // messages of the three calls add up in Err, and the empty path gets no slash in its message.
  EXPECT_FALSE(ReadDir(&list, "missing", "c", &ctx));
  File("plain.c");
  EXPECT_FALSE(ReadDir(&list, "plain.c", "c", &ctx));
  EXPECT_FALSE(ReadDir(&list, "", "c", &ctx));
  EXPECT_EQ(ctx.Err.Text(),
            "  Open Error: No such file or directory : missing/\n"
            "  Open Error: Not a directory : plain.c/\n"
            "  Open Error: No such file or directory : \n");
  EXPECT_TRUE(list.Empty());
}

TEST_F(FileSourcesTest, UnreadableSubDirectoryIsReportedAndSkipped) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root reads every directory";
  }
  Dir("t");
  Dir("t/locked.c");
  File("t/locked.c/in.c");
  File("t/z.c");
  ASSERT_EQ(chmod("t/locked.c", 0), 0);
  RunContext ctx{RunContext::InMemory{}};
  Llist<NameData> list;
  // Still true, unlike a failure at the start of the walk: locked.c keeps its own entry, in.c is
  // not reached, and z.c is collected all the same.
  EXPECT_TRUE(ReadDir(&list, "t", "c", &ctx));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"t/locked.c", "t/z.c"}));
  EXPECT_EQ(ctx.Err.Text(),
            "  Open Error: Permission denied : t/locked.c/\n"
            "  Read Error: Permission denied : t/locked.c\n");
}

TEST_F(FileSourcesTest, ShowRecursiveFilesListsCountAndPaths) {
  RunContext ctx{RunContext::InMemory{}};
  // Added in reverse, so the order shown comes from the list and not from the calls.
  AddNameNode("src/b.c", &ctx.FileNames);
  AddNameNode("src/a.c", &ctx.FileNames);
  ShowRecursiveFiles(&ctx);
  EXPECT_EQ(ctx.Out.Text(), "\nFiles Processed: 2\n  src/a.c\n  src/b.c\n\n");
}

}  // namespace
}  // namespace qvx
