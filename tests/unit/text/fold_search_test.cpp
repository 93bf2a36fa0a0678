// The search over UTF-8 lines: case folded by Unicode's simple folding on both sides, and the
// hit given in the line's own bytes.
#include <gtest/gtest.h>

#include <string>

#include "text/fold_search.h"

namespace {

struct Hit {
  const char* Line;
  const char* Wanted;
  bool Found;
  const char* Matched;  // the line's own bytes of the hit
  size_t At;
};

TEST(FoldSearch, FindsTheFirstHitRegardlessOfCaseInAnyScript) {
  const Hit cases[] = {
      {"Der Weg nach ΣΊΣΥΦΟΣ", "σίσυφος", true, "ΣΊΣΥΦΟΣ", 13},
      {"Der Weg nach σίσυφος", "ΣΊΣΥΦΟΣ", true, "σίσυφος", 13},
      // Final sigma folds to the same letter as the others.
      {"ΟΔΟΣ", "οδος", true, "ΟΔΟΣ", 0},
      {"Широкая электрификация", "ЭЛЕКТРИФИКАЦИЯ", true, "электрификация", 15},
      // Simple folding maps one character to one: ß is not "ss".
      {"中文の説明: Straße", "STRASSE", false, "", 0},
      {"中文の説明: Straße", "STRAßE", true, "Straße", 17},
      // The Kelvin sign folds to k: the hit is three bytes where the search text has one.
      {"1 \u212A is cold", "k is", true, "\u212A is", 2},
      {"abc", "", false, "", 0},
      {"abc", "abcd", false, "", 0},
      // A malformed sequence is one replacement character, which the search text may hold too.
      {"a\xFFz", "\xEF\xBF\xBDz", true, "\xFFz", 1},
      {"a\xE4\xB8z", "\xEF\xBF\xBDz", true, "\xE4\xB8z", 1},
      // The first of two hits.
      {"Café café", "CAFÉ", true, "Café", 0},
  };
  for (const Hit& c : cases) {
    SCOPED_TRACE(std::string(c.Line) + " / " + c.Wanted);
    const std::string line = c.Line, wanted = c.Wanted;
    size_t at = 0, count = 0;
    const bool found = FindFolded(line.data(), line.size(), FoldedChars(wanted.data(), wanted.size()), at, count);
    ASSERT_EQ(found, c.Found);
    if (!found) continue;
    EXPECT_EQ(line.substr(at, count), c.Matched);
    EXPECT_EQ(at, c.At);
  }
}

}  // namespace
