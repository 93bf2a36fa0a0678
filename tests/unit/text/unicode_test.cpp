// The reader's Unicode tables against the rules they are generated from: every code point
// gets the same width, folding and stand-in from the reader's runs as from ICU, and a few named
// characters show what the rules mean.
#include "text/unicode.h"

#include <gtest/gtest.h>

#include "pack/unicode_rules.h"

namespace {

TEST(UnicodeTest, EveryCodePointAgreesWithTheRules) {
  int widthFaults = 0, foldFaults = 0, standInFaults = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (CharColumns(c) != IcuCharColumns(c) && ++widthFaults <= 5)
      ADD_FAILURE() << "width of U+" << std::hex << uint32_t(c) << ": " << CharColumns(c) << ", not "
                    << IcuCharColumns(c);
    if (FoldCase(c) != IcuSimpleFold(c) && ++foldFaults <= 5)
      ADD_FAILURE() << "folding of U+" << std::hex << uint32_t(c) << ": U+" << uint32_t(FoldCase(c)) << ", not U+"
                    << uint32_t(IcuSimpleFold(c));
    if (AsciiStandIn(c) != IcuAsciiStandIn(c) && ++standInFaults <= 5)
      ADD_FAILURE() << "stand-in of U+" << std::hex << uint32_t(c) << ": " << int(AsciiStandIn(c)) << ", not "
                    << int(IcuAsciiStandIn(c));
  }
  EXPECT_EQ(widthFaults, 0);
  EXPECT_EQ(foldFaults, 0);
  EXPECT_EQ(standInFaults, 0);
}

TEST(UnicodeTest, ValuesBeyondUnicodeAreNoCharacters) {
  for (char32_t c : {char32_t(0x110000), char32_t(0x110100), char32_t(0xFFFFFFFF)}) {
    EXPECT_EQ(CharColumns(c), -1);
    EXPECT_EQ(FoldCase(c), c);
    EXPECT_EQ(AsciiStandIn(c), 0);
  }
}

TEST(UnicodeTest, NamedCharactersShowTheRules) {
  struct Case {
    char32_t Char;
    int Columns;
    char32_t Folded;
    char StandIn;
  };
  const Case cases[] = {
      {U'A', 1, U'a', 0},             // ASCII needs no stand-in
      {U'\u0007', -1, U'\u0007', 0},  // a control character
      {U'\u0085', -1, U'\u0085', 0},  // a C1 control
      {U'\u03A3', 1, U'\u03C3', 0},   // Σ, σ and final ς fold alike
      {U'\u03C3', 1, U'\u03C3', 0},
      {U'\u03C2', 1, U'\u03C3', 0},
      {U'\u0130', 1, U'\u0130', 'I'},  // İ has no simple folding: it stays
      {U'\u1E9E', 1, U'\u00DF', 0},    // capital sharp s to ß, one character
      {U'\u0100', 1, U'\u0101', 'A'},  // the alternating pairs of Latin Extended-A
      {U'\u0101', 1, U'\u0101', 'a'},
      {U'\u0301', 0, U'\u0301', 0},    // a combining acute accent joins the letter before it
      {U'\u200B', 0, U'\u200B', 0},    // zero width space, a format character
      {U'\u1161', 0, U'\u1161', 0},    // a Hangul medial vowel joins its syllable
      {U'\u4E2D', 2, U'\u4E2D', 0},    // 中
      {U'\uAC00', 2, U'\uAC00', 0},    // 가
      {U'\U0001F600', 2, U'\U0001F600', 0},  // 😀
      {U'\uFF21', 2, U'\uFF41', 'A'},  // fullwidth Ａ
      {U'\u00E9', 1, U'\u00E9', 'e'},  // é
      {U'\u00C5', 1, U'\u00E5', 'A'},  // Å
      {U'\uFB01', 1, U'\uFB01', 'f'},  // the ligature ﬁ
      {U'\u2019', 1, U'\u2019', '\''},
      {U'\u201C', 1, U'\u201C', '"'},
      {U'\u2014', 1, U'\u2014', '-'},
      {U'\u2212', 1, U'\u2212', '-'},
      {U'\u2022', 1, U'\u2022', '*'},
      {U'\u2026', 1, U'\u2026', '.'},
      {U'\u00A0', 1, U'\u00A0', ' '},
      {U'\u3000', 2, U'\u3000', ' '},
      {U'\u00B4', 1, U'\u00B4', '\''},  // a spacing accent stands for itself, not for a space
      {U'\uFFFD', 1, U'\uFFFD', '?'},
      {U'\u20AC', 1, U'\u20AC', 0},  // € has none
      {U'\U0001D400', 1, U'\U0001D400', 'A'},  // mathematical bold A
      {U'\U0010FFFF', 1, U'\U0010FFFF', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.Char));
    EXPECT_EQ(CharColumns(c.Char), c.Columns);
    EXPECT_EQ(FoldCase(c.Char), c.Folded);
    EXPECT_EQ(AsciiStandIn(c.Char), c.StandIn);
  }
}

}  // namespace
