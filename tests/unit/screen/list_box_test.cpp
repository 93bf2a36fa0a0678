// The list box read back from the grid: its place, its highlight, its scroll marks, and how
// each key moves the highlight and the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "screen/grid.h"
#include "screen/list_box.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "text/glyphs.h"
#include "tests/support/grid_text.h"

namespace {

constexpr int Width = 40;
// The box for 40-column items: frame columns 18 and 63, the pointer in column 20, the
// text from column 22.
constexpr int LeftFrame = 18, RightFrame = 63, PointerCol = 20, TextCol = 22;
const uint8_t BoxAttr = MakeAttr(0, 7), LitAttr = MakeAttr(15, 0);

enum : uint8_t { Space = 32 };

// Slots of 41 bytes: a length byte and up to 40 characters.
std::vector<uint8_t> Slots(const std::vector<std::string>& titles) {
  std::vector<uint8_t> slots(titles.size() * (Width + 1), 0);
  for (size_t i = 0; i < titles.size(); ++i) {
    const size_t n = titles[i].size() < Width ? titles[i].size() : Width;
    slots[i * (Width + 1)] = static_cast<uint8_t>(n);
    for (size_t k = 0; k < n; ++k) slots[i * (Width + 1) + 1 + k] = static_cast<uint8_t>(titles[i][k]);
  }
  return slots;
}

// Twelve titles, each with its own first capital (the third has it behind lower case).
const std::vector<std::string> Twelve = {
    "Alpha",   "Bravo",  "the Charlie file", "Delta",  "Echo",   "Foxtrot",
    "Golf",    "Hotel",  "India",            "Juliet", "Kilo",   "Lima",
};

std::vector<ScriptStep> Keys(const std::vector<int>& codes) {
  std::vector<ScriptStep> steps;
  for (int c : codes) steps.push_back(Key(c));
  return steps;
}

class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    ActiveDevice = &Device;
  }
  PickResult Pick(const std::vector<std::string>& titles, int current, int top, const std::vector<ScriptStep>& script) {
    Items = Slots(titles);
    Device.Add(script);
    return PickFromList(Items.data(), Width, static_cast<int>(titles.size()), current, top);
  }
  std::vector<uint8_t> Items;
  ScriptedDevice Device;
};

// The text of the item row for the n-th visible item (row 8 onwards), inside the frame.
Text ItemRow(int visible) { return RowText(7 + visible).substr(LeftFrame, RightFrame - LeftFrame - 1); }

TEST_F(ListBoxTest, TwoItemsStandInASingleFrameFromRowSevenWithTheFirstHighlighted) {
  Pick({"First document", "Second document"}, 1, 1, {Key(KeyEsc)});
  EXPECT_EQ(RowText(7).substr(LeftFrame - 1, 46), "\xDA" + Text(44, '\xC4') + "\xBF");
  EXPECT_EQ(RowText(10).substr(LeftFrame - 1, 46), "\xC0" + Text(44, '\xC4') + "\xD9");
  EXPECT_EQ(ItemRow(1), " \x10 " + Text("First document") + Text(27, ' '));
  EXPECT_EQ(ItemRow(2), "   " + Text("Second document") + Text(26, ' '));
  // The highlight spans the whole inside of the frame; the frame keeps the box colours.
  EXPECT_EQ(RowAttr(8, LeftFrame + 1, RightFrame - 1), LitAttr);
  EXPECT_EQ(RowAttr(9, LeftFrame + 1, RightFrame - 1), BoxAttr);
  EXPECT_EQ(RowAttr(8, LeftFrame, LeftFrame), BoxAttr);
  EXPECT_EQ(RowAttr(7, LeftFrame, RightFrame), BoxAttr);
  // Nothing outside the box is touched; no scroll marks when all items are shown.
  EXPECT_EQ(GetCell(LeftFrame - 1, 8).Char, ' ');
  EXPECT_EQ(GetCell(RightFrame + 1, 8).Char, ' ');
  EXPECT_EQ(RowText(11), Text(80, ' '));
  EXPECT_EQ(GetCell(RightFrame, 8).Char, Cp437ToUnicode[0xB3]);
  EXPECT_EQ(GetCell(RightFrame, 9).Char, Cp437ToUnicode[0xB3]);
}

TEST_F(ListBoxTest, ScrollMarksShowWhileItemsLieBeyondTheWindow) {
  struct Case {
    std::vector<int> Keys;
    int Top;
    bool Above, Below;
  } cases[] = {
      {{}, 1, false, true},
      {{KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown}, 2, true, true},
      {{KeyEnd}, 3, true, false},
      {{KeyEnd, KeyHome}, 1, false, true},
  };
  for (const Case& c : cases) {
    ResetRuntime();
    std::vector<ScriptStep> script = Keys(c.Keys);
    script.push_back(Key(KeyEsc));
    const PickResult r = Pick(Twelve, 1, 1, script);
    EXPECT_EQ(r.Top, c.Top);
    // Ten items shown: the bottom frame on row 18.
    EXPECT_EQ(GetCell(LeftFrame, 18).Char, Cp437ToUnicode[0xC0]);
    EXPECT_EQ(RowText(19), Text(80, ' '));
    EXPECT_EQ(GetCell(RightFrame, 8).Char, Cp437ToUnicode[c.Above ? 0x18 : 0xB3]) << c.Top;
    EXPECT_EQ(GetCell(RightFrame, 17).Char, Cp437ToUnicode[c.Below ? 0x19 : 0xB3]) << c.Top;
    EXPECT_EQ(ItemRow(1).substr(3, 12), PadRight(Twelve[c.Top - 1], 12, ' '));
    EXPECT_EQ(ItemRow(10).substr(3, 12), PadRight(Twelve[c.Top + 8], 12, ' '));
  }
}

TEST_F(ListBoxTest, KeysMoveTheHighlightAndScrollTheWindow) {
  struct Case {
    const char* What;
    int Current, Top;
    std::vector<int> Keys;
    int Chosen, NewTop;
  } cases[] = {
      {"Up at the first stays", 1, 1, {KeyUp}, 1, 1},
      {"Down by one", 1, 1, {KeyDown, KeyDown}, 3, 1},
      {"Down past the window scrolls one", 10, 1, {KeyDown}, 11, 2},
      {"Down at the last stays", 12, 3, {KeyDown}, 12, 3},
      {"Up above the window scrolls one", 3, 3, {KeyUp}, 2, 2},
      {"mouse down and up move as the arrows", 1, 1, {KeyMouseDown, KeyMouseDown, KeyMouseDown, KeyMouseUp}, 3, 1},
      {"mouse sideways moves nothing", 4, 1, {KeyMouseLeft, KeyMouseRight}, 4, 1},
      {"PgDn moves a window's worth", 2, 1, {KeyPgDn}, 12, 3},
      {"PgUp moves a window's worth", 12, 3, {KeyPgUp}, 2, 1},
      {"PgUp near the top goes to the first", 4, 2, {KeyPgUp}, 1, 1},
      {"End then Home", 5, 1, {KeyEnd, KeyHome}, 1, 1},
      {"End", 5, 1, {KeyEnd}, 12, 3},
      {"Space does nothing", 4, 2, {Space}, 4, 2},
      {"a digit does nothing", 4, 2, {'7'}, 4, 2},
  };
  for (const Case& c : cases) {
    ResetRuntime();
    std::vector<ScriptStep> script = Keys(c.Keys);
    script.push_back(Key(KeyEnter));
    const PickResult r = Pick(Twelve, c.Current, c.Top, script);
    EXPECT_EQ(r.LastKey, KeyEnter) << c.What;
    EXPECT_EQ(r.Chosen, c.Chosen) << c.What;
    EXPECT_EQ(r.Top, c.NewTop) << c.What;
    // What is highlighted on the screen is what is handed back.
    const int row = 8 + r.Chosen - r.Top;
    EXPECT_EQ(GetCell(PointerCol, row).Char, Cp437ToUnicode[0x10]) << c.What;
    EXPECT_EQ(RowAttr(row, LeftFrame + 1, RightFrame - 1), LitAttr) << c.What;
  }
}

TEST_F(ListBoxTest, ALetterGoesToTheNextItemWithThatFirstCapitalAndWraps) {
  const std::vector<std::string> titles = {
      "Reading",          // 1
      "packing Notes",    // 2: first capital N
      "Readme",           // 3
      "no capitals",      // 4: never found by a letter
      "  Return values",  // 5
      "Introduction",     // 6
      "1. Rules",         // 7: the digit is passed over
  };
  struct Case {
    const char* What;
    int Current;
    std::vector<ScriptStep> Keys;
    int Chosen;
  } cases[] = {
      {"next R after the first", 1, {TypedChar('r')}, 3},
      {"capital and small letter alike", 1, {TypedChar('R')}, 3},
      {"R after R after R", 1, {TypedChar('r'), TypedChar('r'), TypedChar('r')}, 7},
      {"wraps to the first", 7, {TypedChar('r')}, 1},
      {"the first capital, not the first letter", 1, {TypedChar('n')}, 2},
      {"p is not the first capital of packing Notes", 1, {TypedChar('p')}, 1},
      {"the only I", 2, {TypedChar('i')}, 6},
      {"the only I again: stays", 6, {TypedChar('i')}, 6},
      {"no item with Z: stays", 4, {TypedChar('z')}, 4},
      {"a letter sent as a key code", 1, {Key('I')}, 6},
  };
  for (const Case& c : cases) {
    ResetRuntime();
    std::vector<ScriptStep> script = c.Keys;
    script.push_back(Key(KeyEnter));
    const PickResult r = Pick(titles, c.Current, 1, script);
    EXPECT_EQ(r.Chosen, c.Chosen) << c.What;
  }
}

TEST_F(ListBoxTest, ALetterJumpScrollsTheJumpedToItemIntoView) {
  std::vector<std::string> titles = Twelve;
  titles[11] = "Alpine";  // 12 is the next A after 1
  const PickResult r = Pick(titles, 1, 1, {TypedChar('a'), Key(KeyEnter)});
  EXPECT_EQ(r.Chosen, 12);
  EXPECT_EQ(r.Top, 3);
  const PickResult wrapped = Pick(titles, 12, 3, {TypedChar('a'), Key(KeyEnter)});
  EXPECT_EQ(wrapped.Chosen, 1);
  EXPECT_EQ(wrapped.Top, 1);
}

TEST_F(ListBoxTest, EnterAndTheLeftButtonChooseEscAndTheRightButtonDoNot) {
  struct Case {
    ScriptStep Ending;
    int Key;
  } cases[] = {
      {Key(KeyEnter), KeyEnter},
      {Press(LeftButton), KeyLeftButton},
      {Key(KeyEsc), KeyEsc},
      {Press(RightButton), KeyRightButton},
  };
  for (const Case& c : cases) {
    ResetRuntime();
    ScriptedDevice device({Key(KeyDown), Key(KeyDown), c.Ending, Key(KeyDown)});
    ActiveDevice = &device;
    Items = Slots(Twelve);
    const PickResult r = PickFromList(Items.data(), Width, 12, 1, 1);
    EXPECT_EQ(r.LastKey, c.Key);
    EXPECT_EQ(r.Chosen, 3);
    EXPECT_EQ(r.Top, 1);
    // The list ends on that key: the key behind it is not read.
    EXPECT_EQ(device.StepsLeft(), 1u);
  }
}

TEST_F(ListBoxTest, ReopensExactlyAsItWasLeft) {
  const PickResult left = Pick(Twelve, 1, 1, {Key(KeyEnd), Key(KeyUp), Key(KeyUp), Key(KeyUp), Key(KeyUp), Key(KeyEnter)});
  ASSERT_EQ(left.Chosen, 8);
  ASSERT_EQ(left.Top, 3);
  const Text whenLeft = GridText(Device.LastPresented);

  ResetRuntime();
  ScriptedDevice again({Key(KeyEsc)});
  ActiveDevice = &again;
  const PickResult reopened = PickFromList(Items.data(), Width, 12, left.Chosen, left.Top);
  EXPECT_EQ(GridText(again.LastPresented), whenLeft);
  EXPECT_EQ(reopened.Chosen, 8);
  EXPECT_EQ(reopened.Top, 3);
}

TEST_F(ListBoxTest, ADisagreeingTopIndexIsBroughtBackAroundTheHighlight) {
  struct Case {
    int Current, Top, Count;
    int Chosen, NewTop;
  } cases[] = {
      {12, 1, 12, 12, 3},  // highlight below the window
      {2, 9, 12, 2, 2},    // highlight above the window
      {5, 12, 12, 5, 3},   // window past the end
      {0, 0, 12, 1, 1},    // indexes below 1
      {40, 40, 12, 12, 3},
      {2, 2, 2, 2, 1},     // all items fit: the window starts at the first
  };
  for (const Case& c : cases) {
    ResetRuntime();
    const std::vector<std::string> titles(Twelve.begin(), Twelve.begin() + c.Count);
    const PickResult r = Pick(titles, c.Current, c.Top, {Key(KeyEsc)});
    EXPECT_EQ(r.Chosen, c.Chosen) << c.Current << "/" << c.Top;
    EXPECT_EQ(r.Top, c.NewTop) << c.Current << "/" << c.Top;
  }
}

TEST_F(ListBoxTest, SpaceNeitherMovesNorMarksAnything) {
  Pick(Twelve, 3, 1, {Key(KeyEsc)});
  const Text untouched = GridText(Device.LastPresented);
  ResetRuntime();
  ScriptedDevice spaced({Key(Space), Key(Space), Key(KeyEsc)});
  ActiveDevice = &spaced;
  const PickResult r = PickFromList(Items.data(), Width, 12, 3, 1);
  EXPECT_EQ(GridText(spaced.LastPresented), untouched);
  EXPECT_EQ(r.Chosen, 3);
}

TEST_F(ListBoxTest, AnItemIsShownWithinItsWidthWhateverItsLengthByteSays) {
  Items = Slots({"one", "two"});
  Items[0] = 200;  // more than the slot holds: shown with its 40 characters
  for (int k = 1; k <= Width; ++k) Items[k] = static_cast<uint8_t>('a' + (k - 1) % 26);
  ScriptedDevice device({Key(KeyEsc)});
  ActiveDevice = &device;
  PickFromList(Items.data(), Width, 2, 2, 1);
  EXPECT_EQ(RowText(8).substr(TextCol - 1, Width), Text("abcdefghijklmnopqrstuvwxyzabcdefghijklmn"));
  EXPECT_EQ(GetCell(RightFrame - 1, 8).Char, ' ');
  EXPECT_EQ(GetCell(RightFrame, 8).Char, Cp437ToUnicode[0xB3]);
  // Read past its slot, the first item would have shown the second slot's bytes.
  EXPECT_EQ(RowText(9).substr(TextCol - 1, 3), "two");
}

TEST_F(ListBoxTest, AnEmptyListEndsAtOnceWithoutAChoice) {
  Items = Slots({});
  const PickResult r = PickFromList(Items.data(), Width, 0, 1, 1);
  EXPECT_EQ(r.LastKey, KeyEsc);
  EXPECT_EQ(Device.Presents, 0);
}

// Slots of UTF-8 titles, 160 bytes of room each (four bytes a column), as a catalogue of
// Unicode titles holds them.
constexpr int Utf8SlotBytes = 160;
std::vector<uint8_t> Utf8Slots(const std::vector<std::string>& titles) {
  std::vector<uint8_t> slots(titles.size() * (Utf8SlotBytes + 1), 0);
  for (size_t i = 0; i < titles.size(); ++i) {
    uint8_t* slot = &slots[i * (Utf8SlotBytes + 1)];
    slot[0] = static_cast<uint8_t>(titles[i].size());
    for (size_t k = 0; k < titles[i].size(); ++k) slot[1 + k] = static_cast<uint8_t>(titles[i][k]);
  }
  return slots;
}

// The inside of an item row as UTF-8.
Text ItemRowUtf8(int visible) {
  Text text;
  for (int c = LeftFrame + 1; c < RightFrame; ++c) {
    const Cell cell = GetCell(c, 7 + visible);
    if (cell.Part != CellWideTail) AppendUtf8(text, cell.Char);
  }
  return text;
}

TEST_F(ListBoxTest, Utf8TitlesAreCutAndPaddedByTheColumnsTheyTake) {
  Text wide = "a";
  for (int i = 0; i < 20; ++i) wide += "中";  // 41 columns
  const std::vector<std::string> titles = {"Ελληνικά και русский", wide, "日本語の本", "한국어 😀"};
  Items = Utf8Slots(titles);
  for (const bool byFlag : {false, true}) {
    ResetRuntime();
    Device.Add(Key(KeyEsc));
    if (byFlag) {
      // The flag reads PickFromList's slots as UTF-8 of four bytes a column.
      ListItemsUtf8 = true;
      PickFromList(Items.data(), Utf8SlotBytes, 4, 1, 1);
    } else {
      PickFromListUtf8(Items.data(), Utf8SlotBytes, Width, 4, 1, 1);
    }
    // The box stands where a code page 437 list of 40 columns stands.
    EXPECT_EQ(GetCell(LeftFrame, 7).Char, Cp437ToUnicode[0xDA]);
    EXPECT_EQ(GetCell(RightFrame, 7).Char, Cp437ToUnicode[0xBF]);
    EXPECT_EQ(ItemRowUtf8(1), " \u25BA Ελληνικά και русский" + Text(21, ' '));
    // 39 columns and a space where the twentieth wide character would not fit whole.
    EXPECT_EQ(ItemRowUtf8(2), "   " + wide.substr(0, wide.size() - 3) + "  ");
    EXPECT_EQ(ItemRowUtf8(3), "   日本語の本" + Text(31, ' '));
    EXPECT_EQ(ItemRowUtf8(4), "   한국어 😀" + Text(32, ' '));
    EXPECT_EQ(GetCell(TextCol + 8, 11).Part, CellWideTail);
    EXPECT_EQ(RowAttr(8, LeftFrame + 1, RightFrame - 1), LitAttr);
    EXPECT_EQ(RowAttr(9, LeftFrame + 1, RightFrame - 1), BoxAttr);
  }
}

TEST_F(ListBoxTest, Utf8TitlesJumpByTheirFirstCapitalAsciiLetter) {
  Items = Utf8Slots({"Žluťoučký kůň", "中文 Book", "Ångström", "beta Zeta"});
  Device.Add({Key('b'), Key('z'), Key(KeyEnter)});
  PickResult r = PickFromListUtf8(Items.data(), Utf8SlotBytes, Width, 4, 1, 1);
  EXPECT_EQ(r.Chosen, 4);  // B, then Z: not Ž, whose letter is no ASCII capital
  Device.Add({Key('a'), Key(KeyEnter)});
  r = PickFromListUtf8(Items.data(), Utf8SlotBytes, Width, 4, 1, 1);
  EXPECT_EQ(r.Chosen, 1);  // no item has an A: the highlight stays
}

}  // namespace
