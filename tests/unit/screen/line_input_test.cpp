// Console line input on the grid, typed through the scripted device.
#include <gtest/gtest.h>

#include "screen/grid.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "tests/support/grid_text.h"

namespace {

class LineInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    ActiveDevice = &Device;
  }
  void TearDown() override { ActiveDevice = nullptr; }

  // Types the steps, then Enter, and returns the line read.
  Text Type(const std::vector<ScriptStep>& steps) {
    Device.Add(steps);
    Device.Add(Key(13));
    return ReadConsoleLine();
  }

  ScriptedDevice Device;
};

std::vector<ScriptStep> operator+(std::vector<ScriptStep> a, const std::vector<ScriptStep>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<ScriptStep> Backspace = {Key(8)};
const std::vector<ScriptStep> Esc = {Key(27)};

TEST_F(LineInput, EchoesAtTheCursorInTheCurrentColours) {
  SetTextColours(14, 1);
  SetCursor(10, 5);
  EXPECT_EQ(Type(Typed("abc")), "abc");
  EXPECT_EQ(RowText(5).substr(9, 4), "abc ");
  EXPECT_EQ(RowAttr(5, 10, 12), MakeAttr(14, 1));
  EXPECT_EQ(GetCell(13, 5).Attr, StartupAttr);
  // The grid was shown before each key was read, the echo so far included.
  ASSERT_GE(Device.Shown.size(), 3U);
  EXPECT_EQ(RowText(5, Device.Shown[2]).substr(9, 3), "ab ");
}

TEST_F(LineInput, BackspaceRemovesTheLastCharacterAndItsEcho) {
  SetCursor(1, 3);
  PutText(1, 2, 7, 0, "above");
  EXPECT_EQ(Type(Typed("abc") + Backspace + Typed("d")), "abd");
  EXPECT_EQ(RowText(3).substr(0, 4), "abd ");
  // Backspace on an empty line takes nothing away, not even what stands before the line.
  SetCursor(1, 3);
  ClearGrid(StartupAttr);
  PutText(1, 2, 7, 0, "above");
  SetCursor(4, 3);
  PutText(1, 3, 7, 0, "xyz");
  EXPECT_EQ(Type(Backspace + Backspace + Typed("k")), "k");
  EXPECT_EQ(RowText(3).substr(0, 5), "xyzk ");
  EXPECT_EQ(RowText(2).substr(0, 5), "above");
}

TEST_F(LineInput, EscRemovesEverythingTyped) {
  SetCursor(5, 7);
  PutText(1, 7, 7, 0, "Name");
  EXPECT_EQ(Type(Typed("hello") + Esc + Typed("xy")), "xy");
  EXPECT_EQ(RowText(7).substr(0, 12), "Namexy      ");
}

TEST_F(LineInput, EscAndBackspaceGoBackAcrossAWrappedRow) {
  SetCursor(78, 4);
  Device.Add(Typed("abcde"));
  Device.Add(Backspace);
  Device.Add(Backspace);
  Device.Add(Backspace);
  Device.Add(Typed("Z"));
  Device.Add(Key(13));
  EXPECT_EQ(ReadConsoleLine(), "abZ");
  EXPECT_EQ(RowText(4).substr(77), "abZ");
  EXPECT_EQ(RowText(5).substr(0, 3), "   ");
  ClearGrid(StartupAttr);
  SetCursor(78, 4);
  EXPECT_EQ(Type(Typed("abcdefg") + Esc), "");
  EXPECT_EQ(RowText(4), Text(80, ' '));
  EXPECT_EQ(RowText(5), Text(80, ' '));
  EXPECT_EQ(Screen.Cursor.Col, 78);
  EXPECT_EQ(Screen.Cursor.Row, 4);
}

TEST_F(LineInput, WrapsAtColumnEightyOntoTheNextRow) {
  SetCursor(78, 4);
  EXPECT_EQ(Type(Typed("abcde")), "abcde");
  EXPECT_EQ(RowText(4).substr(77), "abc");
  EXPECT_EQ(RowText(5).substr(0, 3), "de ");
  EXPECT_EQ(Screen.Cursor.Col, 3);
  EXPECT_EQ(Screen.Cursor.Row, 5);
}

TEST_F(LineInput, PastTheLastRowTheGridScrollsUp) {
  PutText(1, 1, 7, 0, "first row");
  PutText(1, 2, 7, 0, "second row");
  SetCursor(79, 25);
  EXPECT_EQ(Type(Typed("abcd") + Backspace), "abc");
  EXPECT_EQ(RowText(1).substr(0, 10), "second row");
  EXPECT_EQ(RowText(24).substr(78), "ab");
  EXPECT_EQ(RowText(25).substr(0, 2), "c ");
  // Backspace past the scroll reaches the characters where they now stand.
  ClearGrid(StartupAttr);
  SetCursor(79, 25);
  EXPECT_EQ(Type(Typed("abc") + Backspace + Backspace + Typed("Q")), "aQ");
  EXPECT_EQ(RowText(24).substr(78), "aQ");
  EXPECT_EQ(RowText(25), Text(80, ' '));
}

TEST_F(LineInput, TakesAtMost126Characters) {
  SetCursor(1, 10);
  const Text typed(130, 'x');
  const Text line = Type(Typed(typed));
  EXPECT_EQ(line, Text(126, 'x'));
  // 80 on row 10, 46 on row 11, and nothing beyond.
  EXPECT_EQ(RowText(10), Text(80, 'x'));
  EXPECT_EQ(RowText(11), Text(46, 'x') + Text(34, ' '));
  // At the limit a Backspace makes room again.
  ClearGrid(StartupAttr);
  SetCursor(1, 10);
  EXPECT_EQ(Type(Typed(Text(127, 'y')) + Backspace + Typed("zz")), Text(125, 'y') + "z");
  EXPECT_EQ(RowText(11).substr(44, 3), "yz ");
}

TEST_F(LineInput, KeysAndMouseCodesAreNotTyped) {
  SetCursor(1, 1);
  // Up, a left press, Tab and F1 type nothing; a typed byte of 128 or more is a character.
  EXPECT_EQ(Type({Key(200), Key(133), Key(9), Key(187), TypedChar(0x82), TypedChar('a')}), "\x82" "a");
  EXPECT_EQ(RowText(1).substr(0, 3), "\x82" "a ");
}

TEST_F(LineInput, TheGlyphsOfControlBytesAreTypedAsTheirBytes) {
  // ☺, ♪ (the glyph of CR), ← (Esc's), ◘ (Backspace's) and ⌂ typed as text are characters
  // of the line, never Enter, Esc or Backspace; only the keys edit the line.
  SetCursor(1, 3);
  EXPECT_EQ(Type({TypedChar(0x01), TypedChar(0x0D), TypedChar(0x1B), TypedChar(0x08), TypedChar(0x7F), Key(8),
                  TypedChar('x')}),
            "\x01\x0d\x1b\x08x");
  EXPECT_EQ(RowText(3).substr(0, 6), "\x01\x0d\x1b\x08x ");
}

// Shown a code page 437 document, a character the code page lacks types nothing, as ever.
TEST_F(LineInput, WithoutUtf8ACharacterBeyondTheCodePageTypesNothing) {
  SetCursor(1, 3);
  EXPECT_EQ(Type(TypedUtf8("aй中€?é")), "a?\x82");
  EXPECT_EQ(RowText(3).substr(0, 4), "a?\x82 ");
}

class Utf8LineInput : public LineInput {
 protected:
  void SetUp() override {
    LineInput::SetUp();
    ConsoleUtf8 = true;
  }
  void TearDown() override {
    ConsoleUtf8 = false;
    LineInput::TearDown();
  }
};

TEST_F(Utf8LineInput, KeepsCharactersOfAnyScriptAndEchoesWideOnesInTwoCells) {
  SetTextColours(14, 1);
  SetCursor(10, 5);
  const Text typed = "Жёлтый 中文 😀 ☺é";
  EXPECT_EQ(Type(TypedUtf8(typed)), typed);
  EXPECT_EQ(RowUtf8(5).substr(0, 9 + typed.size()), Text(9, ' ') + typed);
  EXPECT_EQ(GetCell(17, 5).Part, CellWideHead);
  EXPECT_EQ(GetCell(18, 5).Part, CellWideTail);
  // Six, a space, two wide, a space, one wide, a space, two: 17 columns.
  EXPECT_EQ(Screen.Cursor.Col, 10 + 17);
  EXPECT_EQ(RowAttr(5, 10, 26), MakeAttr(14, 1));
  // A mark of no width and a control character add nothing.
  ClearGrid(StartupAttr);
  SetCursor(1, 6);
  EXPECT_EQ(Type({TypedChar32(U'a'), TypedChar32(0x301), TypedChar32(U'b')}), "ab");
  EXPECT_EQ(Screen.Cursor.Col, 3);
}

TEST_F(Utf8LineInput, BackspaceAndEscTakeWideCharactersBackWhole) {
  SetCursor(1, 3);
  EXPECT_EQ(Type(TypedUtf8("a中b") + Backspace + Backspace + TypedUtf8("й")), "aй");
  EXPECT_EQ(RowUtf8(3).substr(0, 4), "aй ");
  EXPECT_EQ(GetCell(3, 3).Part, CellSingle);
  EXPECT_EQ(Screen.Cursor.Col, 3);
  ClearGrid(StartupAttr);
  SetCursor(5, 3);
  EXPECT_EQ(Type(TypedUtf8("中文字") + Esc + TypedUtf8("x")), "x");
  EXPECT_EQ(RowUtf8(3), Text(4, ' ') + "x" + Text(75, ' '));
}

TEST_F(Utf8LineInput, AWideCharacterAtColumnEightyStartsTheNextRowAndComesBackFromThere) {
  SetCursor(79, 4);
  Device.Add(TypedUtf8("a中b"));
  Device.Add(Backspace);
  Device.Add(Backspace);
  Device.Add(TypedUtf8("c"));
  Device.Add(Key(13));
  EXPECT_EQ(ReadConsoleLine(), "ac");
  // 中 did not fit in column 80: it stood in columns 1 and 2 of row 5, and column 80 was
  // left blank; taken back, the echo goes on from column 80 again.
  EXPECT_EQ(RowUtf8(4).substr(78), "ac");
  EXPECT_EQ(RowUtf8(5), Text(80, ' '));
  ClearGrid(StartupAttr);
  SetCursor(79, 25);
  EXPECT_EQ(Type(TypedUtf8("ab中")), "ab中");
  // Past the last row the grid scrolled, the pair whole on the new row.
  EXPECT_EQ(RowUtf8(24).substr(78), "ab");
  EXPECT_EQ(RowUtf8(25).substr(0, 4), "中 ");
  EXPECT_EQ(GetCell(2, 25).Part, CellWideTail);
}

TEST_F(Utf8LineInput, TakesAtMost126CharactersOfAnyWidth) {
  SetCursor(1, 10);
  Text typed;
  for (int i = 0; i < 130; ++i) typed += "中";
  Text kept;
  for (int i = 0; i < 126; ++i) kept += "中";
  EXPECT_EQ(Type(TypedUtf8(typed)), kept);
  // 40 on each of rows 10 to 12, 6 on row 13.
  EXPECT_EQ(GetCell(12, 13).Part, CellWideTail);
  EXPECT_EQ(GetCell(13, 13).Char, U' ');
}

TEST_F(LineInput, ARunDryScriptFailsInsteadOfWaiting) {
  Device.Add(Typed("ab"));
  EXPECT_THROW(ReadConsoleLine(), ScriptRanDry);
}

}  // namespace
