// Reference glyphs of code page 437, independent of the program's own table: the system's
// IBM437 conversion (iconv) for the printable bytes, and the PC's graphic symbols for the
// control bytes, which iconv turns into control characters.
#pragma once

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>

// The Unicode character the conversion cd (IBM437 to UTF-32LE) gives for a byte; 0 when it
// fails.
inline char32_t IconvCp437(iconv_t cd, uint8_t byte) {
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  size_t inLeft = 1, outLeft = 4;
  const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  if (done == static_cast<size_t>(-1) || outLeft != 0) return 0;
  return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
}

// What the PC shows for bytes 0x00 to 0x1F (0x00 as a blank).
constexpr char32_t PcControlGlyphs[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
static_assert(sizeof PcControlGlyphs / sizeof PcControlGlyphs[0] == 33, "32 glyphs and the terminator");
// And for byte 0x7F.
constexpr char32_t PcHouseGlyph = U'⌂';

// The reference glyph of any byte, from a table filled once: the grid series asks millions
// of times.
inline char32_t ReferenceGlyph(uint8_t byte) {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> glyphs = {};
    iconv_t cd = iconv_open("UTF-32LE", "IBM437");
    for (int b = 0; b < 256; ++b) {
      if (b < 0x20) glyphs[b] = PcControlGlyphs[b];
      else if (b == 0x7F) glyphs[b] = PcHouseGlyph;
      else glyphs[b] = cd == reinterpret_cast<iconv_t>(-1) ? 0 : IconvCp437(cd, static_cast<uint8_t>(b));
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return glyphs;
  }();
  return table[byte];
}
