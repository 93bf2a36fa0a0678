// Reference glyphs of code page 437, independent of the program's own table: the system's
// IBM437 conversion (iconv) for the printable bytes, and the PC's graphic symbols for the
// control bytes, which iconv turns into control characters.
#pragma once

#include <iconv.h>

#include <array>
#include <cstdint>

// What the system's IBM437 conversion gives for each byte, 0 where it fails: converted once,
// through one descriptor, since the grid comparisons ask for millions of glyphs.
inline const std::array<char32_t, 256>& IconvCp437Table() {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t = {};
    iconv_t cd = iconv_open("UTF-32LE", "IBM437");
    if (cd == reinterpret_cast<iconv_t>(-1)) return t;
    for (int b = 0; b < 256; ++b) {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a failed byte leaves no state behind
      char in[1] = {static_cast<char>(b)};
      unsigned char out[4] = {};
      char* inp = in;
      char* outp = reinterpret_cast<char*>(out);
      size_t inLeft = 1, outLeft = 4;
      const size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
      if (done == static_cast<size_t>(-1) || outLeft != 0) continue;
      t[b] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
    }
    iconv_close(cd);
    return t;
  }();
  return table;
}

// The Unicode character the system's IBM437 conversion gives for a byte; 0 when it fails.
inline char32_t IconvCp437(uint8_t byte) { return IconvCp437Table()[byte]; }

// What the PC shows for bytes 0x00 to 0x1F (0x00 as a blank).
constexpr char32_t PcControlGlyphs[] = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
static_assert(sizeof PcControlGlyphs / sizeof PcControlGlyphs[0] == 33, "32 glyphs and the terminator");
// And for byte 0x7F.
constexpr char32_t PcHouseGlyph = U'⌂';

// The reference glyph of any byte.
inline char32_t ReferenceGlyph(uint8_t byte) {
  if (byte < 0x20) return PcControlGlyphs[byte];
  if (byte == 0x7F) return PcHouseGlyph;
  return IconvCp437(byte);
}
