// Go to line: the line number rule, the prompt on the status row, and where the page lands.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/viewer/find_help_document.h"

namespace find_help {
namespace {

struct LineNumberCase {
  const char* Typed;
  bool Valid;
  int32_t Value;    // the new top line before the viewer's clamps
  int32_t Shown;    // the line on top afterwards, in a 790-line document, starting from line 5
};

// The lines 1 to 767 can be on top of a 790-line document; an invalid text leaves line 5.
const LineNumberCase LineNumberCases[] = {
    {"12", true, 12, 12},
    {"   12", true, 12, 12},
    {"+12", true, 12, 12},
    {"$C", true, 12, 12},
    {"$c", true, 12, 12},
    {" +$c", true, 12, 12},
    {"0012", true, 12, 12},
    {"-5", true, -5, 1},
    {"0", true, 0, 1},
    {"99999", true, 99999, 767},
    {"767", true, 767, 767},
    {"768", true, 768, 767},
    {"2147483647", true, 2147483647, 767},
    {"-2147483648", true, INT32_MIN, 1},
    {"$FFFFFFFF", true, -1, 1},   // 32-bit two's complement
    {"$7FFFFFFF", true, 2147483647, 767},
    {"$80000000", true, INT32_MIN, 1},
    {"-$10", true, -16, 1},
    {"-$FFFFFFFF", true, 1, 1},   // minus one, negated
    {"-$80000000", true, INT32_MIN, 1},
    {"$000000300", true, 768, 767},  // leading zeros do not count against the 32 bits
    {"00000000000000000000300", true, 300, 300},
    // Invalid: nothing moves.
    {"12 ", false, 5, 5},
    {"1.5", false, 5, 5},
    {"abc", false, 5, 5},
    {"12a", false, 5, 5},
    {"", false, 5, 5},
    {"   ", false, 5, 5},
    {"+", false, 5, 5},
    {"-", false, 5, 5},
    {"$", false, 5, 5},
    {"+-1", false, 5, 5},
    {"+ 12", false, 5, 5},
    {"$ C", false, 5, 5},
    {"$G", false, 5, 5},
    {"$-1", false, 5, 5},
    {"0x10", false, 5, 5},
    {"2147483648", false, 5, 5},
    {"-2147483649", false, 5, 5},
    {"99999999999999999999", false, 5, 5},
    {"$100000000", false, 5, 5},
};

TEST(LineNumberRule, ValidTextsGiveTheirValueAndInvalidOnesAreRefused) {
  for (const LineNumberCase& c : LineNumberCases) {
    SCOPED_TRACE(std::string("typed \"") + c.Typed + "\"");
    int32_t number = 5;
    EXPECT_EQ(ParseLineNumber(c.Typed, number), c.Valid);
    EXPECT_EQ(number, c.Value);
  }
  // Only spaces may lead (the prompt cannot deliver a tab, but the rule holds anyway).
  int32_t number = 5;
  EXPECT_FALSE(ParseLineNumber("\t12", number));
  EXPECT_EQ(number, 5);
}

using GotoLine = FindHelpViewer;

TEST_F(GotoLine, TheTypedNumberBecomesTheTopLineAtItsFullValue) {
  Load(LinesWith(790, {}));
  for (const LineNumberCase& c : LineNumberCases) {
    SCOPED_TRACE(std::string("typed \"") + c.Typed + "\"");
    ResetRuntime();
    dev.Add(Typed(c.Typed));
    dev.Add(Key(KeyEnter));
    ViewerState state;
    state.TopLine = 5;
    GotoLinePrompt(state);
    EXPECT_EQ(state.TopLine, c.Value);
    EXPECT_TRUE(state.RedrawAfterGoto) << "the page is drawn again, valid or not";
    EXPECT_EQ(dev.StepsLeft(), 0u);
    EXPECT_EQ(OpenPopupCount(), 0);
  }
}

TEST_F(GotoLine, TheViewerBringsTheNumberIntoTheDocument) {
  Load(LinesWith(790, {}));
  for (const LineNumberCase& c : LineNumberCases) {
    SCOPED_TRACE(std::string("typed \"") + c.Typed + "\"");
    ResetRuntime();
    dev.Shown.clear();
    dev.Add({Key(KeyDown), Key(KeyDown), Key(KeyDown), Key(KeyDown)});
    dev.Add(KeyThenLine('g', c.Typed));
    dev.Add(Key('q'));
    ViewLines();
    ASSERT_EQ(dev.StepsLeft(), 0u);
    const ScreenGrid& s = dev.Shown.back();
    EXPECT_EQ(RowText(1, s), PadRight("Line " + std::to_string(c.Shown), 80, ' '));
    EXPECT_EQ(RowText(24, s), PadRight("Line " + std::to_string(c.Shown + 23), 80, ' '));
    const std::string position = std::to_string(c.Shown) + "/790";
    EXPECT_EQ(RowText(25, s).substr(6, position.size()), position);
  }
}

TEST_F(GotoLine, InShortDocumentsTheLastPageOrTheFirstLineIsShown) {
  struct ShortCase {
    int Lines;
    const char* Typed;
    int Top;
  } cases[] = {{30, "12", 7}, {34, "12", 11}, {35, "12", 12}, {10, "5", 1}, {24, "$18", 1}};
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Lines) + " lines, typed " + c.Typed);
    ResetRuntime();
    dev.Shown.clear();
    Load(LinesWith(c.Lines, {}));
    dev.Add(KeyThenLine('G', c.Typed));
    dev.Add(Key('q'));
    ViewLines();
    ASSERT_EQ(dev.StepsLeft(), 0u);
    EXPECT_EQ(RowText(1, dev.Shown.back()), PadRight("Line " + std::to_string(c.Top), 80, ' '));
  }
}

TEST_F(GotoLine, ThePromptOpensOnTheStatusRowAndTheRedrawWipesALongEcho) {
  Load(LinesWith(100, {}));
  Then(Key('g'));
  const size_t promptOpen = Mark();
  Then(Typed("4"));
  const size_t typedOne = Mark();
  // Twenty more characters: the echo runs past the popup over the status line.
  Then(Typed("00000000000000000000"));
  Then(Key(KeyEnter));
  const size_t closed = Mark();
  Then(Key('q'));
  View();

  ExpectPromptOpen(promptOpen, "Line # ", 12);
  EXPECT_EQ(RowText(25, Shown(typedOne)).substr(0, 9), "Line # 4 ");

  // "400000000000000000000" is beyond the 32-bit range: no movement, and the status line is
  // whole again.
  EXPECT_EQ(GridText(Shown(closed)), GridText(Shown(0)));
}

TEST_F(GotoLine, EscClearsTheTypedTextAndBackspaceItsLastCharacter) {
  Load(LinesWith(100, {}));
  Then(Key('g'));
  Then(Typed("77"));
  Then({Key(KeyEsc)});
  Then(Typed("123"));
  Then({Key(KeyBackspace), Key(KeyEnter)});
  const size_t afterGoto = Mark();
  Then(Key('q'));
  View();
  EXPECT_EQ(RowText(1, Shown(afterGoto)), PadRight("Line 12", 80, ' '));
}

TEST_F(GotoLine, NextAfterAJumpPastTheEndFindsNothingThenContinuesFromTheLineAfterTheTop) {
  Load(LinesWith(790, {{100, "pin"}, {780, "pin"}}));
  Then(KeyThenLine('f', "pin"));  // line 100
  Then(KeyThenLine('g', "999"));  // the last page, with 999 as the search line
  const size_t afterGoto = Mark();
  Then(Key('n'));
  const size_t afterFirstNext = Mark();
  Then(Key('n'));
  const size_t afterSecondNext = Mark();
  Then(Key('q'));
  View();

  EXPECT_EQ(RowText(1, Shown(afterGoto)), PadRight("Line 767", 80, ' '));
  EXPECT_EQ(GridText(Shown(afterFirstNext)), GridText(Shown(afterGoto))) << "nothing found";
  const ScreenGrid& s = Shown(afterSecondNext);
  EXPECT_EQ(RowText(1, s), PadRight("Line 767", 80, ' '));
  EXPECT_EQ(RowText(14, s).substr(0, 4), "pin ");
  EXPECT_EQ(RowAttr(14, 1, 3, s), MatchColours);
}

}  // namespace
}  // namespace find_help
