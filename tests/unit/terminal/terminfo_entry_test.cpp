// The terminfo reader on entries made here: where it looks (the variables' order, both
// directory layouts), what it refuses (names that leave the directory, files that are no
// entry or are cut short), and what the parameter language gives in the cases the
// terminal library's own entries do not reach.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_find.h"
#include "terminal/terminfo_params.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"

namespace {

void Put16(Text& b, int v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}

// A compiled entry in the legacy layout with the given name, the "am" flag, "colors" and
// "cup" (a string at index 10), and one extended string XM: as tic writes them.
Text MakeEntry(const Text& names, int colours, const Text& cup, bool wide) {
  Text b;
  Put16(b, wide ? 01036 : 0432);
  Put16(b, static_cast<int>(names.size() + 1));
  Put16(b, 2);   // bw, am
  Put16(b, 14);  // numbers up to colors (13)
  Put16(b, 11);  // strings up to cup (10)
  Put16(b, static_cast<int>(cup.size() + 1));
  b += names;
  b += '\0';
  b += '\0';  // bw
  b += '\1';  // am
  if (b.size() % 2) b += '\0';
  for (int i = 0; i < 14; ++i) {
    const int v = i == 13 ? colours : -1;
    Put16(b, v);
    if (wide) Put16(b, v < 0 ? -1 : 0);
  }
  for (int i = 0; i < 11; ++i) Put16(b, i == 10 ? 0 : -1);
  b += cup;
  b += '\0';
  if (b.size() % 2) b += '\0';
  // The extended section: no booleans or numbers, one string XM.
  const Text xm = "\033[?1000%?%p1%{1}%=%th%el%;";
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 2);
  Put16(b, static_cast<int>(xm.size() + 1 + 3));
  Put16(b, 0);                                     // XM's value
  Put16(b, 0);                                     // XM's name, after the values
  b += xm;
  b += '\0';
  b += "XM";
  b += '\0';
  return b;
}

// An entry's file in a terminfo directory's subdirectory (its first letter, or that in hex).
void Put(const TempDir& dir, const Text& sub, const Text& name, const Text& bytes) {
  mkdir((dir / sub).c_str(), 0755);
  dir.Write(sub + "/" + name, bytes, 0644);
}

Text Cup(const TerminfoEntry& e) {
  Text v;
  return TerminfoString(e, "cup", v) ? v : "<absent>";
}

}  // namespace

TEST(TerminfoEntry, BothNumberFormatsReadAlike) {
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide);
    TerminfoEntry e;
    ASSERT_TRUE(ParseTerminfoEntry(MakeEntry("t|test", 256, "\033[%i%p1%d;%p2%dH", wide), e));
    EXPECT_TRUE(TerminfoFlag(e, "am"));
    EXPECT_FALSE(TerminfoFlag(e, "bw"));
    EXPECT_FALSE(TerminfoFlag(e, "bce"));  // beyond the entry's booleans
    EXPECT_EQ(TerminfoNumber(e, "colors"), 256);
    EXPECT_EQ(TerminfoNumber(e, "cols"), -1);
    EXPECT_EQ(Cup(e), "\033[%i%p1%d;%p2%dH");
    Text xm;
    ASSERT_TRUE(TerminfoString(e, "XM", xm));
    EXPECT_EQ(xm, "\033[?1000%?%p1%{1}%=%th%el%;");
    EXPECT_FALSE(TerminfoString(e, "el", xm));
    EXPECT_FALSE(TerminfoString(e, "XT", xm));
  }
}

// Every entry cut short, and entries whose counts or magic are wrong, are refused whole.
TEST(TerminfoEntry, RefusesWhatIsNoEntry) {
  const Text good = MakeEntry("t|test", 8, "\033[H", false);
  TerminfoEntry e;
  ASSERT_TRUE(ParseTerminfoEntry(good, e));
  // Cut where the extended section would begin, the rest is a whole entry without one; cut
  // anywhere else, it is none.
  auto at = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(good[i]) | static_cast<uint8_t>(good[i + 1]) << 8); };
  size_t legacyEnd = 12 + at(2) + at(4);
  legacyEnd += legacyEnd % 2 + 2 * at(6) + 2 * at(8) + at(10);
  for (size_t n = 0; n < good.size(); ++n) EXPECT_EQ(ParseTerminfoEntry(good.substr(0, n), e), n == legacyEnd) << n;
  Text badMagic = good;
  badMagic[0] = 0x1B;
  EXPECT_FALSE(ParseTerminfoEntry(badMagic, e));
  Text negativeCount = good;
  negativeCount[9] = '\xff';  // string count -1...
  EXPECT_FALSE(ParseTerminfoEntry(negativeCount, e));
  Text hugeTable = good;
  hugeTable[11] = 0x7F;  // a string table far past the end
  EXPECT_FALSE(ParseTerminfoEntry(hugeTable, e));
}

// A string whose offset points past its table, or that runs to the table's end without its
// NUL, is absent, as the terminal library has it.
TEST(TerminfoEntry, StringsOutsideTheirTableAreAbsent) {
  Text b = MakeEntry("t", 8, "ab", false);
  // cup's offset: after the header, names ("t" and NUL), two flags, 14 numbers, 10 offsets.
  const size_t cupOffset = 12 + 2 + 2 + 28 + 20;
  TerminfoEntry e;
  Text pastEnd = b;
  pastEnd[cupOffset] = 3;  // the table is "ab\0": offset 3 is its end
  ASSERT_TRUE(ParseTerminfoEntry(pastEnd, e));
  EXPECT_EQ(Cup(e), "<absent>");
  Text unterminated = b;
  unterminated[cupOffset + 2 + 2] = 'c';  // the table's NUL
  ASSERT_TRUE(ParseTerminfoEntry(unterminated, e));
  EXPECT_EQ(Cup(e), "<absent>");
}

TEST(TerminfoSearch, FirstDirectoryWithTheEntryWinsInEitherLayout) {
  TempDir first, second;
  Put(second, "t", "tt", MakeEntry("tt", 8, "second", false));
  Put(first, "74", "tt", MakeEntry("tt", 8, "first-hex", false));
  TerminfoEntry e;
  ASSERT_TRUE(FindTerminfoEntry("tt", first.Path + ":" + second.Path, e));
  EXPECT_EQ(Cup(e), "first-hex");
  ASSERT_TRUE(FindTerminfoEntry("tt", "::" + second.Path + ":", e));
  EXPECT_EQ(Cup(e), "second");
  // A file that is no entry does not stop the search.
  Put(first, "t", "tt", "not an entry");
  ASSERT_TRUE(FindTerminfoEntry("tt", first.Path + ":" + second.Path, e));
  EXPECT_EQ(Cup(e), "first-hex");
  EXPECT_FALSE(FindTerminfoEntry("other", first.Path + ":" + second.Path, e));
}

TEST(TerminfoSearch, NamesThatLeaveTheDirectoryNameNothing) {
  TempDir dir;
  Put(dir, "t", "tt", MakeEntry("tt", 8, "x", false));
  TerminfoEntry e;
  for (const char* name : {"", ".", "..", "t/tt", "../t/tt", "/etc/passwd"})
    EXPECT_FALSE(FindTerminfoEntry(name, dir.Path + "/t:" + dir.Path, e)) << name;
  EXPECT_FALSE(FindTerminfoEntry(nullptr, dir.Path, e));
}

TEST(TerminfoSearch, VariablesComeFirstInTheirOrder) {
  const SavedEnvironment saved({"TERMINFO", "HOME", "TERMINFO_DIRS"});
  setenv("TERMINFO", "/ti", 1);
  setenv("HOME", "/home/u", 1);
  setenv("TERMINFO_DIRS", "/a::/b", 1);
  EXPECT_EQ(TerminfoSearchPath(),
            "/ti:/home/u/.terminfo:/a:/b:/etc/terminfo:/lib/terminfo:/usr/share/terminfo:/usr/lib/terminfo");
  unsetenv("TERMINFO");
  unsetenv("TERMINFO_DIRS");
  setenv("HOME", "", 1);
  EXPECT_EQ(TerminfoSearchPath(), "/etc/terminfo:/lib/terminfo:/usr/share/terminfo:/usr/lib/terminfo");
}

// The parameter language's corners that the installed entries may not show.
TEST(TerminfoParams, LanguageCorners) {
  struct Case {
    const char* Cap;
    std::vector<int> Params;
    const char* Want;
  };
  const Case cases[] = {
      {"%p1%d;%p2%d", {3, 4}, "3;4"},
      {"%i%i%p1%d", {3}, "4"},                          // %i counts once
      {"%d;%d", {3, 4}, "3;4"},                          // no %p: the conversions take them in order
      {"%p1%c", {0}, "\200"},                            // a NUL goes out as 0200
      {"%p1%'A'%+%c", {1}, "B"},
      {"%p1%{10}%/%d %p1%{0}%/%d %p1%{0}%m%d", {25}, "2 0 0"},
      {"%p1%:-4d|%p1%03x|%p1%X|%p1%o", {10}, "10  |00a|A|12"},
      {"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%eother%;", {2}, "two"},
      {"%?%p1%t%?%p2%tboth%eonly1%;%eneither%;", {1, 0}, "only1"},
      {"%?%p1%t%?%p2%tboth%eonly1%;%eneither%;", {0, 1}, "neither"},
      {"%p1%Pa%p2%Pb%gb%ga%-%d", {3, 10}, "7"},
      {"%p1%!%d%p1%~%d", {0}, "1-1"},
      {"%d%d%d", {}, "000"},                             // an empty stack gives 0
      {"100%%", {}, "100%"},
      {"%", {}, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpandTerminfo(c.Cap, c.Params.data(), static_cast<int>(c.Params.size())), c.Want) << c.Cap;
}
