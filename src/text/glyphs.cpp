// The reverse lookup of the code page 437 glyphs and the plain ASCII stand-ins for terminals
// that cannot show them.
#include "text/glyphs.h"

#include <stdint.h>

namespace {

struct GlyphByte {
  char32_t Unicode;
  uint8_t Byte;
};

// Bytes 1 to 255 ordered by their character, for a binary search; no character shows for two
// bytes but the blank of byte 0, which is left out.
struct GlyphTable {
  GlyphByte Glyphs[255];
};
constexpr GlyphTable ByCharacter = [] {
  GlyphTable table{};
  // Insertion sort, done once by the compiler.
  for (int b = 1; b < 256; ++b) {
    const GlyphByte glyph{Cp437ToUnicode[b], static_cast<uint8_t>(b)};
    int at = b - 1;
    for (; at > 0 && glyph.Unicode < table.Glyphs[at - 1].Unicode; --at) table.Glyphs[at] = table.Glyphs[at - 1];
    table.Glyphs[at] = glyph;
  }
  return table;
}();

}  // namespace

int Cp437FromUnicode(char32_t c) {
  // The first glyph whose character is not below c.
  int low = 0, high = 255;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (ByCharacter.Glyphs[middle].Unicode < c)
      low = middle + 1;
    else
      high = middle;
  }
  return low < 255 && ByCharacter.Glyphs[low].Unicode == c ? ByCharacter.Glyphs[low].Byte : -1;
}



// A box-drawing byte has the stand-in \x01: it is drawn with the terminal's line-drawing set.
const char Cp437ToAscii[257] =
    " oo*****#o#*****><|!PS_|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--//!<>###\001\001\001\001\001\001\001\001\001\001\001\001\001"
    "\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001\001#####"
    "aBGpSsutFTOd8fen=+><()/~o..vn2# ";
