// The glyph table against the system's code page conversion, and what a locale without those
// glyphs gets instead.
#include "terminal/terminal_glyphs.h"

#include <gtest/gtest.h>

#include "text/glyphs.h"
#include "tests/support/cp437_reference.h"

namespace {

// The expected glyph comes from the system's own conversion, so a wrong entry in Cp437ToUnicode
// can't also be wrong in the expectation.
TEST(GlyphTable, EveryByteShowsTheGlyphOfTheReference) {
  for (int b = 0; b < 256; ++b) {
    const char32_t expected = ReferenceGlyph(static_cast<uint8_t>(b));
    // Zero means the reference has no glyph for the byte; the test ends here, since a comparison
    // with zero would blame the table instead.
    ASSERT_NE(expected, 0U) << "the system has no IBM437 conversion for byte " << b;
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode[b]), static_cast<uint32_t>(expected)) << "byte 0x" << std::hex << b;
  }
}

TEST(GlyphChoice, WithoutTheGlyphsBoxPiecesAreLineDrawingAndTheRestPrintableAscii) {
  for (int b = 0; b < 256; ++b) {
    const GlyphChoice g = ChooseGlyph(static_cast<uint8_t>(b), false);
    // The 40 bytes from 0xB3 to 0xDA are the box pieces; the shades up to 0xB2 and the blocks from
    // 0xDB on fall to the ASCII branch.
    if (b >= 0xB3 && b <= 0xDA) {
      EXPECT_EQ(g.How, GlyphChoice::AsLineDrawing) << "byte " << b;
    } else {
      // Fatal, because StandIn is checked next and counts only for an ASCII choice.
      ASSERT_EQ(g.How, GlyphChoice::AsAscii) << "byte " << b;
      EXPECT_TRUE(g.StandIn >= 0x20 && g.StandIn < 0x7F) << "byte " << b;
    }
  }
  // A few stand-ins that a reader must recognise.
  EXPECT_EQ(ChooseGlyph(0x82, false).StandIn, 'e');  // é
  EXPECT_EQ(ChooseGlyph(0x18, false).StandIn, '^');  // ↑
  EXPECT_EQ(ChooseGlyph(0x19, false).StandIn, 'v');  // ↓
  EXPECT_EQ(ChooseGlyph(0x00, false).StandIn, ' ');
  EXPECT_EQ(ChooseGlyph('A', false).StandIn, 'A');
}

TEST(GlyphChoice, AGlyphTheLocaleCanShowIsSentAsUnicode) {
  const GlyphChoice g = ChooseGlyph(0xC9, true);
  EXPECT_EQ(g.How, GlyphChoice::AsUnicode);
  EXPECT_EQ(static_cast<uint32_t>(g.Character), 0x2554U);  // ╔
}

TEST(BoxArms, PiecesOfEachFamily) {
  struct Case {
    uint8_t Byte;
    int Arms;
  };
  // Single, double and mixed pieces of one shape have equal arms: 0xDA, 0xC9 and 0xD5 all go down
  // and right. 0xB2 and 0xDB lie just outside the box range and have none.
  const Case cases[] = {
      {0xDA, ArmDown | ArmRight},  {0xBF, ArmDown | ArmLeft},   {0xC0, ArmUp | ArmRight},
      {0xD9, ArmUp | ArmLeft},     {0xC4, ArmLeft | ArmRight},  {0xB3, ArmUp | ArmDown},
      {0xC9, ArmDown | ArmRight},  {0xBC, ArmUp | ArmLeft},     {0xCD, ArmLeft | ArmRight},
      {0xBA, ArmUp | ArmDown},     {0xD5, ArmDown | ArmRight},  {0xB7, ArmDown | ArmLeft},
      {0xC5, ArmUp | ArmDown | ArmLeft | ArmRight},             {0xD8, ArmUp | ArmDown | ArmLeft | ArmRight},
      {0xCA, ArmUp | ArmLeft | ArmRight},                       {0xD1, ArmDown | ArmLeft | ArmRight},
      {0xB5, ArmUp | ArmDown | ArmLeft},                        {0xC7, ArmUp | ArmDown | ArmRight},
      {0xB2, 0},                   {0xDB, 0},                   {'-', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxArms(c.Byte), c.Arms) << "byte 0x" << std::hex << int(c.Byte);
}

// Four arms allow 6 pairs, 4 triples and 1 cross, 11 shapes in all. Eleven bytes with no repeated
// mask and at least two arms each must therefore cover every one.
TEST(BoxArms, TheSingleLinePiecesCoverEveryShapeOnce) {
  const uint8_t single[] = {0xB3, 0xB4, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xD9, 0xDA};
  // Indexed by the arm mask, so the four arm bits together must stay below 16.
  bool seen[16] = {};
  for (uint8_t b : single) {
    const int arms = BoxArms(b);
    EXPECT_FALSE(seen[arms]) << "byte 0x" << std::hex << int(b);
    seen[arms] = true;
  }
  // Every box piece has at least two arms, as the line-drawing set's pieces do.
  for (int b = 0xB3; b <= 0xDA; ++b) EXPECT_GE(__builtin_popcount(BoxArms(static_cast<uint8_t>(b))), 2) << b;
}

}  // namespace
