// The author's settings: colour pairs, the fill character, numbers and their limits.
#include <gtest/gtest.h>

#include <string>

#include "pack/settings.h"

namespace {

struct ColourCase {
  const char* Text;
  int Fg, Bg;
};

// Case, extra spaces, a hyphen for the space and the spelling gray or grey make no difference.
// Names and numbers share one scale, on which brown is 6 and yellow 14, and light grey is 7 while
// dark grey is 8.
TEST(ColourPairTest, NamesAndNumbersInAnySpelling) {
  const ColourCase cases[] = {
      {"yellow on blue", 14, 1},
      {"light grey on black", 7, 0},
      {"Light Gray on Black", 7, 0},
      {"dark gray on light grey", 8, 7},
      {"light-cyan on red", 11, 4},
      {"  white   on   brown ", 15, 6},
      {"15 on 1", 15, 1},
      {"0 on 7", 0, 7},
      {"light magenta on magenta", 13, 5},
      {"light green on green", 10, 2},
      {"light red on cyan", 12, 3},
      {"light blue on black", 9, 0},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ColourPair pair;
    std::string error;
    // Stops the test on a refusal, so that the pair is compared only after a successful parse.
    ASSERT_TRUE(ParseColourPair(c.Text, pair, error)) << error;
    EXPECT_EQ(pair.Fg, c.Fg);
    EXPECT_EQ(pair.Bg, c.Bg);
  }
}

struct BadColourCase {
  const char* Text;
  const char* Complaint;  // part of the message
};

// Foregrounds run from 0 to 15 and backgrounds from 0 to 7. Yellow is 14 and so is refused as a
// background with a message of its own, while 16 is no colour at all. Grey alone is refused
// because only light grey and dark grey are names.
TEST(ColourPairTest, WhatIsRefusedSaysWhy) {
  const BadColourCase cases[] = {
      {"white on yellow", "a background must be one of the first eight colours"},
      {"white on 8", "a background must be one of the first eight colours"},
      {"pink on blue", "\"pink\" is not a colour"},
      {"white on teal", "\"teal\" is not a colour"},
      {"16 on 0", "\"16\" is not a colour"},
      {"white", "write it as FOREGROUND on BACKGROUND"},
      {"", "write it as FOREGROUND on BACKGROUND"},
      {"grey on black", "\"grey\" is not a colour"},
  };
  for (const BadColourCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ColourPair pair;
    std::string error;
    EXPECT_FALSE(ParseColourPair(c.Text, pair, error));
    EXPECT_NE(error.find(c.Complaint), std::string::npos) << error;
  }
}

TEST(ColourPairTest, NamesComeBackForTheListing) {
  EXPECT_EQ(ColourPairText(14, 1), "yellow on blue");
  EXPECT_EQ(ColourPairText(7, 0), "light grey on black");
  // A number outside the sixteen colours is printed as digits. The background 9 still gets its
  // name, although the parser would refuse it in that place.
  EXPECT_EQ(ColourPairText(20, 9), "20 on light blue");  // as a damaged file may hold
}

struct ChoiceCase {
  const char* Name;
  const char* Value;
  bool Accepted;
};

TEST(SetChoiceTest, EachSettingTakesItsOwnKindOfValue) {
  // The cases sit on both sides of each limit: a width may be 81 but not 82 or 0, and a tab size
  // runs from 1 to 80. A fill character must come down to one byte, so 256, a Chinese character
  // and two letters are refused. The last case is a setting name that doesn't exist.
  const ChoiceCase cases[] = {
      {"width", "81", true},     {"width", "82", false},    {"width", "0", false},  {"width", "wide", false},
      {"tab", "1", true},        {"tab", "0", false},       {"tab", "80", true},    {"tab", "81", false},
      {"encoding", "UTF-8", true}, {"encoding", "latin-1", true}, {"encoding", "cp437", true},
      {"encoding", "ebcdic", false}, {"print", "off", true}, {"print", "maybe", false},
      {"fill-char", "0xB1", true}, {"fill-char", "177", true}, {"fill-char", "256", false},
      {"fill-char", "\xE2\x96\x93", true}, {"fill-char", "\xE4\xB8\xAD", false}, {"fill-char", "ab", false},
      {"colour", "red on blue", false},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " = " + c.Value);
    // Fresh for each case, so no value accepted earlier can affect a later one.
    SettingChoices choices;
    std::string error;
    EXPECT_EQ(SetChoice(choices, c.Name, c.Value, error), c.Accepted) << error;
    if (!c.Accepted) {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(SetChoiceTest, AFillCharacterIsItsCodePage437Byte) {
  SettingChoices choices;
  std::string error;
  ASSERT_TRUE(SetChoice(choices, "fill-char", "\xE2\x96\x93", error));  // dark shade
  EXPECT_EQ(*choices.FillChar, 0xB2);
  // A single character is taken as itself before it is tried as a number, so "7" gives the digit,
  // byte 0x37. Byte 7 has to be written in a longer form such as 0x07, while 177 has three
  // characters and is read as a number.
  ASSERT_TRUE(SetChoice(choices, "fill-char", "7", error));  // one character stands for itself
  EXPECT_EQ(*choices.FillChar, '7');
  ASSERT_TRUE(SetChoice(choices, "fill-char", "0x07", error));
  EXPECT_EQ(*choices.FillChar, 7);
}

TEST(OverlayTest, TheUpperLayerWinsOnlyWhereItSetsSomething) {
  SettingChoices base, top;
  std::string error;
  ASSERT_TRUE(SetChoice(base, "text-colours", "white on red", error));
  ASSERT_TRUE(SetChoice(base, "width", "60", error));
  ASSERT_TRUE(SetChoice(top, "width", "70", error));
  // An explicit false counts as a choice and must win over the lower layer, which is different
  // from leaving the setting unset.
  top.Print = false;
  // The result is written into base, the first argument. Its width of 60 gives way to 70, while
  // its text colours stay because top sets none. ResolveDocument then fills in what neither layer
  // set, such as the tab size and the status colours.
  Overlay(base, top);
  const DocumentSettings s = ResolveDocument(base);
  EXPECT_EQ(s.TextColours.Fg, 15);
  EXPECT_EQ(s.TextColours.Bg, 4);
  EXPECT_EQ(s.Width, 70);
  EXPECT_FALSE(s.Print);
  EXPECT_EQ(s.TabSize, 8);  // the default
  EXPECT_EQ(s.StatusColours.Fg, 0);
  EXPECT_EQ(s.StatusColours.Bg, 3);
}

}  // namespace
