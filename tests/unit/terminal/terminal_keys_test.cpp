// The key tables: Alt with a letter, typed characters and pointer motion as PC codes.
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "text/glyphs.h"

namespace {

TEST(AltKeys, EachLetterGivesItsScanCodeInEitherCase) {
  // The PC keyboard's letter rows and the scan code of each row's first key.
  struct Row {
    const char* Letters;
    int FirstScanCode;
  };
  const Row rows[] = {{"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
  int letters = 0;
  for (const Row& row : rows)
    for (int i = 0; row.Letters[i] != '\0'; ++i) {
      const char ch = row.Letters[i];
      EXPECT_EQ(AltKeyCode(static_cast<char32_t>(ch)), 128 + row.FirstScanCode + i) << "Alt-" << ch;
      EXPECT_EQ(AltKeyCode(static_cast<char32_t>(ch - 'a' + 'A')), 128 + row.FirstScanCode + i) << "Alt-" << ch;
      ++letters;
    }
  EXPECT_EQ(letters, 26);
  EXPECT_EQ(AltKeyCode(U'p'), 153);
  EXPECT_EQ(AltKeyCode(U'd'), 160);
  for (char32_t other : {U'1', U' ', U'[', U'é', U'\x1b'}) EXPECT_EQ(AltKeyCode(other), NoKey);
}

TEST(TypedCharacters, UnicodeBecomesTheCodePageByte) {
  struct Case {
    char32_t Ch;
    int Byte;
  };
  const Case cases[] = {{U'A', 'A'},     {U'~', '~'},     {U'é', 0x82},   {U'Ç', 0x80}, {U'ñ', 0xA4},
                        {U'ß', 0xE1},    {U'½', 0xAB},    {U'\u00A0', 0xFF}, {U'€', NoKey}, {U'ł', NoKey}};
  for (const Case& c : cases) EXPECT_EQ(UnicodeToCp437(c.Ch), c.Byte) << static_cast<uint32_t>(c.Ch);
  // Every upper byte comes back from its own glyph: no glyph stands for two bytes.
  for (int b = 0x80; b < 0x100; ++b) EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode[b]), b);
}

TEST(TypedCharacters, KeyEventsOfCharacters) {
  struct Case {
    char32_t Ch;
    bool Gives;
    int Code;
    bool IsText;
  };
  const Case cases[] = {
      {U'\r', true, 13, false},  {U'\n', true, 13, false}, {U'\x7f', true, 8, false}, {U'\b', true, 8, false},
      {U'\t', true, 9, false},   {U'\x01', true, 1, false}, {U'a', true, 'a', true},   {U' ', true, ' ', true},
      {U'é', true, 0x82, true},  {U'\u00A0', true, 0xFF, true},
      // The glyphs of the control bytes are typed text of their byte, never control keys.
      {U'☺', true, 0x01, true},  {U'♪', true, 0x0D, true},  {U'↑', true, 0x18, true},  {U'▼', true, 0x1F, true},
      {U'⌂', true, 0x7F, true},
      // A character outside the code page is typed as '?', the character itself beside it.
      {U'€', true, '?', true},   {U'中', true, '?', true},  {U'\U0001F600', true, '?', true},
      // No key: NUL, a C1 control.
      {U'\0', false, 0, false},  {U'\u0085', false, 0, false},
  };
  for (const Case& c : cases) {
    KeyEvent e = {0, false};
    ASSERT_EQ(TypedKeyEvent(c.Ch, e), c.Gives) << static_cast<uint32_t>(c.Ch);
    if (!c.Gives) continue;
    EXPECT_EQ(e.Code, c.Code) << static_cast<uint32_t>(c.Ch);
    EXPECT_EQ(e.IsText, c.IsText) << static_cast<uint32_t>(c.Ch);
    if (c.IsText) {
      EXPECT_EQ(static_cast<uint32_t>(e.Char), static_cast<uint32_t>(c.Ch));
    }
  }
}

TEST(PointerMotion, ARowOrThreeColumnsFromTheLastReport) {
  struct Step {
    int Col, Row, Code;
  };
  const Step steps[] = {
      {40, 12, NoKey},      // the first position is only the reference
      {41, 12, NoKey},      {42, 12, NoKey},  // two columns: not yet
      {43, 12, KeyMouseRight},                   // three from 40
      {43, 11, KeyMouseUp},    {43, 11, NoKey},  {44, 12, KeyMouseDown},
      {42, 12, NoKey},      {41, 12, KeyMouseLeft},
      {45, 14, KeyMouseDown},  // diagonal: the vertical move is reported
      {48, 14, KeyMouseRight}, {48, 9, KeyMouseUp},
  };
  PointerTrack track = {0, 0, false};
  int i = 0;
  for (const Step& s : steps) EXPECT_EQ(MotionCode(track, s.Col, s.Row), s.Code) << "step " << i++;
}

}  // namespace
