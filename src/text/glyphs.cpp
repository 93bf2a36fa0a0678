// The reverse lookup of the code page 437 glyphs and the plain ASCII stand-ins for terminals
// that cannot show them.
#include "text/glyphs.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

struct GlyphByte {
  char32_t Unicode;
  uint8_t Byte;
};

// Bytes 1 to 255 ordered by their character, for a binary search; no character shows for two
// bytes but the blank of byte 0, which is left out.
constexpr std::array<GlyphByte, 255> ByCharacter = [] {
  std::array<GlyphByte, 255> table{};
  for (int b = 1; b < 256; ++b) table[b - 1] = GlyphByte{Cp437ToUnicode[b], static_cast<uint8_t>(b)};
  std::sort(table.begin(), table.end(), [](const GlyphByte& x, const GlyphByte& y) { return x.Unicode < y.Unicode; });
  return table;
}();

}  // namespace

int Cp437FromUnicode(char32_t c) {
  const auto found = std::lower_bound(ByCharacter.begin(), ByCharacter.end(), c,
                                      [](const GlyphByte& g, char32_t v) { return g.Unicode < v; });
  return found != ByCharacter.end() && found->Unicode == c ? found->Byte : -1;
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
