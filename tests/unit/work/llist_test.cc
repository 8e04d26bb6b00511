/*
 * Checks the sorted list behind file names and work records. Additions land in ascending byte
 * order whatever order they arrive in, and among equal names the newest stands first, which is the
 * one a search or a removal reaches. The earlier tests go through the list's own methods and
 * AddNameNode, while the last one drives the free functions that take the list as an argument.
 * Lists are local to each test, so the tests can run in any order.
 */
#include "work/llist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace qvx {
namespace {

// The names of a name list from head to tail.
std::vector<std::string> Names(const Llist<NameData>& list) {
  std::vector<std::string> names;
  for (const auto& [key, payload] : list) {
    names.push_back(payload.name);
  }
  return names;
}

TEST(LlistTest, KeepsAscendingByteOrder) {
  struct Case {
    std::vector<std::string> added;
    std::vector<std::string> order;
  } cases[] = {
      {{"b", "a", "c"}, {"a", "b", "c"}},
      {{"src.c", "Src.c"}, {"Src.c", "src.c"}},
      {{"a.c", "a"}, {"a", "a.c"}},
      {{"x", "x"}, {"x", "x"}},
      {{"a/b.c", "a.c", "a-b.c"}, {"a-b.c", "a.c", "a/b.c"}},
      // Bytes from 0x80 up sort after ASCII, as unsigned bytes.
      {{"\xe9.c", "z.c"}, {"z.c", "\xe9.c"}},
  };
  for (const Case& c : cases) {
    // The trace reads two names, so a row needs at least two.
    SCOPED_TRACE(c.added[0] + "," + c.added[1]);
    Llist<NameData> list;
    for (const std::string& name : c.added) {
      EXPECT_TRUE(AddNameNode(name, &list));
    }
    EXPECT_EQ(Names(list), c.order);
    EXPECT_EQ(list.Count(), c.added.size());
  }
}

TEST(LlistTest, CompNameIsByteOrder) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"a", "b", -1}, {"b", "a", 1},    {"a", "a", 0},
      {"A", "a", -1}, {"a", "a.c", -1}, {"a.c", "a", 1},
      {"", "a", -1},  {"", "", 0},      {"z", "\xe9", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    int r = CompName(c.a, c.b);
    // Only the sign of CompName matters, so it is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

TEST(LlistTest, NewestEqualNameComesFirstAndIsFound) {
  Llist<FileData> list;
  list.Add("x.c", FileData{"x.c", 1});
  list.Add("y.c", FileData{"y.c", 2});
  list.Add("x.c", FileData{"x.c", 3});
  std::vector<long> times;
  for (const auto& [name, data] : list) {
    times.push_back(data.time);
  }
  // The x.c with time 3 was added last and so precedes the one with time 1; y.c follows by name
  // despite being added between them.
  EXPECT_EQ(times, (std::vector<long>{3, 1, 2}));
  ASSERT_NE(list.Search("x.c"), nullptr);
  EXPECT_EQ(list.Search("x.c")->time, 3);
  EXPECT_EQ(list.Search("x"), nullptr);
  EXPECT_EQ(list.Search("z.c"), nullptr);

  // One call removes one node, the first of the equals: time 3 goes and time 1 surfaces. Once both
  // are gone, a further call returns false.
  EXPECT_TRUE(list.RemoveNode("x.c"));
  EXPECT_EQ(list.Search("x.c")->time, 1);
  EXPECT_TRUE(list.RemoveNode("x.c"));
  EXPECT_FALSE(list.RemoveNode("x.c"));
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_TRUE(list.RemoveNode("y.c"));
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.begin(), list.end());
}

TEST(LlistTest, EmptyListFindsNothing) {
  Llist<NameData> list;
  EXPECT_EQ(list.Search("a"), nullptr);
  EXPECT_FALSE(list.RemoveNode("a"));
  EXPECT_FALSE(AddNameNode("a", nullptr));
  list.Destroy();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(LlistTest, HundredThousandInsertionsAreFast) {
  auto start = std::chrono::steady_clock::now();
  Llist<NameData> list;
  // Descending and interleaved names: the worst order for a linear insert.
  for (int i = 100000; i > 0; --i) {
    // The remainder scatters neighbouring numbers over directories: 100000 goes to dir90 and 99999
    // to dir89.
    AddNameNode(
        "src/dir" + std::to_string(i % 97) + "/f" + std::to_string(i) + ".c",
        &list);
  }
  auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  EXPECT_EQ(list.Count(), 100000u);
  // Starts empty because the empty string sorts before any name, so the first comparison holds.
  std::string previous;
  for (const auto& [key, payload] : list) {
    ASSERT_LE(previous, payload.name);
    previous = payload.name;
  }
  EXPECT_LT(seconds, 5.0);
}

}  // namespace
}  // namespace qvx

namespace qvx {
namespace {

TEST(LlistOperationsTest, NamedOperationsKeepTheOrder) {
  Llist<FileData> list;
  EXPECT_TRUE(AddFileNode("b.c", 1, 2, 3, 4, 5, 6, 7, 0, &list));
  EXPECT_TRUE(AddFileNode("a.c", 1, 2, 3, 4, 5, 6, 7, 0, &list));
  EXPECT_NE(LlistAdd(&list, "c.c", FileData{"c.c"}), nullptr);
  // bb.c is taken out again before the listing, so its position is not part of the expected order.
  EXPECT_NE(LlistInsert(&list, list.begin(), "bb.c", FileData{"bb.c"}, true),
            nullptr);
  LlistRemoveNode(&list, "bb.c");
  EXPECT_FALSE(AddFileNode("x", 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
  std::string order;
  LlistShow(list, [&](const std::string& name, const FileData& record) {
    order += name + "=" + record.name + " ";
  });
  EXPECT_EQ(order, "a.c=a.c b.c=b.c c.c=c.c ");
  ASSERT_NE(LlistSearch(&list, "b.c"), nullptr);
  // The seventh number passed to AddFileNode arrives in lines.
  EXPECT_EQ(LlistSearch(&list, "b.c")->lines, 7);
  LlistRemoveNode(&list, "b.c");
  EXPECT_EQ(LlistSearch(&list, "b.c"), nullptr);
  EXPECT_EQ(list.Count(), 2u);
  LlistDestroy(&list);
  EXPECT_TRUE(list.Empty());
  // A bare nullptr gives the compiler nothing to deduce the record type from, so it is spelled
  // out.
  EXPECT_EQ(LlistSearch<FileData>(nullptr, "a.c"), nullptr);
}

}  // namespace
}  // namespace qvx
