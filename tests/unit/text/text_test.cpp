// The program's own text and list against the C++ library's string and vector: the same
// operations give the same bytes, an index past the end is taken as the end, and memory
// that cannot be had reaches the program's handler.
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/list.h"
#include "text/no_memory.h"

// Under AddressSanitizer an allocation that cannot be had returns null, as the C library's
// does, instead of ending the tests: the handler test needs that failure.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

// Texts on both sides of the local capacity (15), so that moves and growth cross it.
const char* const Samples[] = {"", "a", "abc", "fifteen chars!!", "sixteen chars!!!", "a/b/c/a/b/c/a/b/c/a/b/c"};

TEST(TextTest, SearchesAndPiecesAgreeWithTheLibrarysString) {
  const char* const needles[] = {"", "a", "b/c", "!!", "zz", "sixteen chars!!!x"};
  for (const char* sample : Samples) {
    const Text t = sample;
    const std::string s = sample;
    SCOPED_TRACE(s);
    ASSERT_EQ(t.size(), s.size());
    EXPECT_STREQ(t.c_str(), s.c_str());
    for (const char* needle : needles)
      for (size_t pos : {size_t(0), size_t(1), size_t(4), s.size(), Text::npos}) {
        SCOPED_TRACE(std::string(needle) + " at " + std::to_string(pos));
        if (pos <= s.size()) {
          EXPECT_EQ(t.find(needle, pos), s.find(needle, pos));
        }
        EXPECT_EQ(t.rfind(needle, pos), s.rfind(needle, pos));
        EXPECT_EQ(t.find(needle[0], pos), s.find(needle[0], pos));
        EXPECT_EQ(t.rfind(needle[0], pos), s.rfind(needle[0], pos));
        EXPECT_EQ(t.compare(Text(needle)) < 0, s.compare(needle) < 0);
        EXPECT_EQ(t.compare(Text(needle)) == 0, s.compare(needle) == 0);
      }
    for (size_t pos = 0; pos <= s.size(); ++pos)
      for (size_t n : {size_t(0), size_t(2), Text::npos}) {
        EXPECT_EQ(std::string(t.substr(pos, n)), s.substr(pos, n));
        Text erased = t;
        EXPECT_EQ(std::string(erased.erase(pos, n)), std::string(s).erase(pos, n));
        Text inserted = t;
        EXPECT_EQ(std::string(inserted.insert(pos, "<->")), std::string(s).insert(pos, "<->"));
      }
  }
}

TEST(TextTest, AnIndexPastTheEndIsTakenAsTheEnd) {
  const Text t = "abc";
  EXPECT_EQ(t.substr(7), "");
  EXPECT_EQ(t.find("c", 9), Text::npos);
  EXPECT_EQ(Text(t).erase(9), "abc");
  EXPECT_EQ(Text(t).insert(9, "d"), "abcd");
  EXPECT_EQ(Text().append(t, 5, 2), "");
  EXPECT_EQ(t.compare(9, 2, Text("")), 0);
}

TEST(TextTest, GrowingMovingAndAppendingItsOwnBytesKeepEveryByte) {
  for (const char* sample : Samples) {
    SCOPED_TRACE(sample);
    Text t = sample;
    std::string s = sample;
    for (int round = 0; round < 5; ++round) {
      // The bytes appended lie inside the text, which moves as it grows.
      t.append(t.c_str(), t.size()).push_back('.');
      s.append(s).push_back('.');
      ASSERT_EQ(std::string(t), s);
    }
    Text moved = Moved(t);
    EXPECT_EQ(std::string(moved), s);
    EXPECT_TRUE(t.empty());
    EXPECT_STREQ(t.c_str(), "");
    Text small = "short";
    small = Moved(moved);
    EXPECT_EQ(std::string(small), s);
    small.swap(moved);
    EXPECT_EQ(std::string(moved), s);
    EXPECT_EQ(small, "");
    EXPECT_EQ(std::string(Text(3, 'x') + small + "y" + 'z'), "xxxyz");
  }
}

TEST(TextTest, MemoryThatCannotBeHadReachesTheProgramsHandler) {
  struct NoMemoryReached {};
  OnNoMemory = [] { throw NoMemoryReached{}; };
  Text t = "abc";
  EXPECT_THROW(t.reserve(Text::npos - 1), NoMemoryReached);
  EXPECT_EQ(t, "abc");
  List<Text> list;
  EXPECT_THROW(list.reserve(Text::npos / 2), NoMemoryReached);
  OnNoMemory = nullptr;
}

TEST(ListTest, ItemsSurviveGrowthRemovalAndCopies) {
  List<Text> list;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string item = std::string(static_cast<size_t>(i), 'a' + i % 26);
    list.push_back(item);
    expected.push_back(item);
    // An item of the list itself, pushed as the list grows.
    list.push_back(list[0]);
    expected.push_back(expected[0]);
  }
  list.Remove(3, 5);
  expected.erase(expected.begin() + 3, expected.begin() + 8);
  list.Remove(0);
  expected.erase(expected.begin());
  list.Remove(static_cast<size_t>(list.size()) - 2, 10);  // past the end: up to the end
  expected.erase(expected.end() - 2, expected.end());
  const List<Text> copy = list;
  List<Text> moved = Moved(list);
  ASSERT_EQ(copy.size(), expected.size());
  ASSERT_EQ(moved.size(), expected.size());
  EXPECT_TRUE(list.empty());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::string(copy[i]), expected[i]);
    EXPECT_EQ(std::string(moved[i]), expected[i]);
  }
  moved.resize(2);
  EXPECT_EQ(moved.size(), 2u);
  const List<int> numbers = ListOf<int>(3, 1, 2);
  EXPECT_EQ(std::vector<int>(numbers.begin(), numbers.end()), (std::vector<int>{3, 1, 2}));
}

}  // namespace
