// The reader's terminfo reader against the terminal library's, on every compiled entry that
// the system's databases hold (ncurses-base and ncurses-term): the same booleans, numbers and
// strings, and the same expansions of the parameterised strings the writer sends.
#include <dirent.h>
#include <term.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <set>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_find.h"
#include "terminal/terminfo_names.h"
#include "terminal/terminfo_params.h"

namespace {

const char* const Databases[] = {"/usr/share/terminfo", "/lib/terminfo"};

// Every entry name of the databases (each under its first letter).
std::set<Text> AllTerms() {
  std::set<Text> terms;
  for (const char* db : Databases) {
    DIR* top = opendir(db);
    if (top == nullptr) continue;
    while (dirent* letter = readdir(top)) {
      if (letter->d_name[0] == '.') continue;
      const Text dir = Text(db) + "/" + letter->d_name;
      DIR* sub = opendir(dir.c_str());
      if (sub == nullptr) continue;
      while (dirent* e = readdir(sub))
        if (e->d_name[0] != '.') terms.insert(e->d_name);
      closedir(sub);
    }
    closedir(top);
  }
  return terms;
}

// The library's set-up of a terminal it then refuses (hardcopy, generic) keeps what it read
// and never gives it back: that is its leak, not the reader's, and is not reported.
int LibrarySetUp(const char* term, int& status) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  const int result = setupterm(term, -1, &status);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  return result;
}

Text LibraryString(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? Text("<absent>") : Text(s);
}

Text OwnString(const TerminfoEntry& e, const char* name) {
  Text value;
  return TerminfoString(e, name, value) ? value : Text("<absent>");
}

// The parameterised strings the writer expands, with the parameters it gives them: rows and
// columns of the screen, counts, the 256 colours, the mouse switch.
struct Expansion {
  const char* Name;
  std::vector<std::vector<int>> Params;
};
const Expansion Expansions[] = {
    {"cup", {{0, 0}, {24, 79}, {9, 10}, {99, 199}}},
    {"csr", {{0, 23}, {0, 24}, {5, 9}}},
    {"cud", {{1}, {12}, {100}}},
    {"cuu", {{1}, {12}, {100}}},
    {"cuf", {{1}, {12}, {100}}},
    {"cub", {{1}, {12}, {100}}},
    {"hpa", {{0}, {79}}},
    {"vpa", {{0}, {24}}},
    {"indn", {{1}, {24}}},
    {"rin", {{1}, {24}}},
    {"rep", {{'x', 3}, {' ', 80}}},
    {"ech", {{1}, {80}}},
    {"ich", {{1}, {80}}},
    {"dch", {{1}, {80}}},
    {"il", {{1}, {24}}},
    {"dl", {{1}, {24}}},
    {"setaf", {{0}, {1}, {7}, {8}, {9}, {15}, {16}, {100}, {255}}},
    {"setab", {{0}, {1}, {7}, {8}, {9}, {15}, {16}, {100}, {255}}},
    {"XM", {{0}, {1}}},
};

Text LibraryExpansion(const char* cap, const std::vector<int>& p) {
  const char* s = p.size() == 1 ? tiparm(cap, p[0]) : tiparm(cap, p[0], p[1]);
  return s != nullptr ? s : "<null>";
}

}  // namespace

TEST(TerminfoAgainstTheLibrary, EveryEntryReadsAlike) {
  const std::set<Text> terms = AllTerms();
  // ncurses-term alone holds well over a thousand entries: a short list means a missing package.
  ASSERT_GT(terms.size(), 1000u) << "install ncurses-term (scripts/deps.sh)";
  int compared = 0;
  for (const Text& term : terms) {
    SCOPED_TRACE(term);
    int status = 0;
    if (LibrarySetUp(term.c_str(), status) != 0) {
      // The library refuses hardcopy and generic terminals after reading their entry (status
      // 1 or 0), and status -1 means it found no valid entry.
      TerminfoEntry own;
      EXPECT_EQ(FindTerminfoEntry(term.c_str(), "/usr/share/terminfo:/lib/terminfo", own), status >= 0);
      EXPECT_FALSE(LoadTerminalDescription(term.c_str()));
      continue;
    }
    EXPECT_TRUE(LoadTerminalDescription(term.c_str()));
    TerminfoEntry own;
    ASSERT_TRUE(FindTerminfoEntry(term.c_str(), "/usr/share/terminfo:/lib/terminfo", own));
    for (int i = 0; i < TerminfoBoolCount; ++i)
      EXPECT_EQ(TerminfoFlag(own, TerminfoBoolNames[i]), tigetflag(TerminfoBoolNames[i]) > 0) << TerminfoBoolNames[i];
    for (int i = 0; i < TerminfoNumberCount; ++i) {
      // The library puts the screen's size (or 80 x 24) in cols and lines; the reader asks
      // the terminal for its size and never reads them.
      if (Text(TerminfoNumberNames[i]) == "cols" || Text(TerminfoNumberNames[i]) == "lines") continue;
      const int library = tigetnum(TerminfoNumberNames[i]);
      EXPECT_EQ(TerminfoNumber(own, TerminfoNumberNames[i]), library < 0 ? -1 : library) << TerminfoNumberNames[i];
    }
    for (int i = 0; i < TerminfoStringCount; ++i)
      EXPECT_EQ(OwnString(own, TerminfoStringNames[i]), LibraryString(TerminfoStringNames[i])) << TerminfoStringNames[i];
    // The extended capabilities that the reader asks for, and some every xterm has.
    for (const char* name : {"XM", "kmous", "Smulx", "Ms", "Tc", "RGB", "kDC5", "AX", "XT", "E3"})
      EXPECT_EQ(OwnString(own, name), LibraryString(name)) << name;
    for (const char* name : {"AX", "XT", "Tc", "RGB"}) EXPECT_EQ(TerminfoFlag(own, name), tigetflag(name) > 0) << name;
    EXPECT_EQ(TerminfoNumber(own, "RGB"), tigetnum("RGB") < 0 ? -1 : tigetnum("RGB"));
    for (const Expansion& x : Expansions) {
      const Text cap = LibraryString(x.Name);
      if (cap == "<absent>") continue;
      for (const std::vector<int>& p : x.Params)
        EXPECT_EQ(ExpandTerminfo(cap, p.data(), static_cast<int>(p.size())), LibraryExpansion(cap.c_str(), p))
            << x.Name << " " << cap << " with " << p[0];
    }
    ++compared;
    del_curterm(cur_term);
    if (HasFailure()) break;  // one entry's differences are enough to read
  }
  EXPECT_GT(compared, 1000);
}

// The names table is the terminal library's own, position by position: a compiled entry
// gives its standard capabilities by position alone.
TEST(TerminfoAgainstTheLibrary, StandardNamesInTheLibrarysOrder) {
  for (int i = 0; i < TerminfoBoolCount; ++i) EXPECT_STREQ(TerminfoBoolNames[i], boolnames[i]);
  EXPECT_EQ(boolnames[TerminfoBoolCount], nullptr);
  for (int i = 0; i < TerminfoNumberCount; ++i) EXPECT_STREQ(TerminfoNumberNames[i], numnames[i]);
  EXPECT_EQ(numnames[TerminfoNumberCount], nullptr);
  for (int i = 0; i < TerminfoStringCount; ++i) EXPECT_STREQ(TerminfoStringNames[i], strnames[i]);
  EXPECT_EQ(strnames[TerminfoStringCount], nullptr);
}
