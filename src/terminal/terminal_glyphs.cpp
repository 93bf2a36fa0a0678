// The choice between a glyph's Unicode character, a line-drawing piece and an ASCII stand-in.
#include "terminal/terminal_glyphs.h"

#include "text/glyphs.h"

namespace {

constexpr int U = ArmUp, D = ArmDown, L = ArmLeft, R = ArmRight;

// Bytes 0xB3 to 0xDA: the single, double and mixed pieces of the PC's box set.
const uint8_t BoxArmsTable[0xDA - 0xB3 + 1] = {
    U | D,         U | D | L,     U | D | L,     U | D | L,     D | L,      // B3 to B7
    D | L,         U | D | L,     U | D,         D | L,         U | L,      // B8 to BC
    U | L,         U | L,         D | L,         U | R,         U | L | R,  // BD to C1
    D | L | R,     U | D | R,     L | R,         U | D | L | R, U | D | R,  // C2 to C6
    U | D | R,     U | R,         D | R,         U | L | R,     D | L | R,  // C7 to CB
    U | D | R,     L | R,         U | D | L | R, U | L | R,     U | L | R,  // CC to D0
    D | L | R,     D | L | R,     U | R,         U | R,         D | R,      // D1 to D5
    D | R,         U | D | L | R, U | D | L | R, U | L,         D | R,      // D6 to DA
};

}  // namespace

int BoxArms(uint8_t byte) {
  if (byte < 0xB3 || byte > 0xDA) return 0;
  return BoxArmsTable[byte - 0xB3];
}

GlyphChoice ChooseGlyph(uint8_t byte, bool canShow) {
  if (canShow) return GlyphChoice{GlyphChoice::AsUnicode, Cp437ToUnicode[byte], 0, 0};
  const char standIn = Cp437ToAscii[byte];
  if (standIn == BoxDrawingStandIn && BoxArms(byte) != 0)
    return GlyphChoice{GlyphChoice::AsLineDrawing, 0, BoxArms(byte), 0};
  // Whatever the stand-in table says, nothing but printable ASCII goes to the terminal.
  const bool printable = standIn >= 0x20 && standIn < 0x7F;
  return GlyphChoice{GlyphChoice::AsAscii, 0, 0, printable ? standIn : '?'};
}

char LineDrawingPiece(int arms) {
  switch (arms) {
    case U | D: return 'x';
    case L | R: return 'q';
    case D | R: return 'l';
    case D | L: return 'k';
    case U | R: return 'm';
    case U | L: return 'j';
    case U | D | R: return 't';
    case U | D | L: return 'u';
    case D | L | R: return 'w';
    case U | L | R: return 'v';
    default: return 'n';
  }
}

char LineDrawingFallback(int arms) {
  if (arms == (U | D)) return '|';
  if (arms == (L | R)) return '-';
  return '+';
}
