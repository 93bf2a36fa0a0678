// Unicode characters to code page 437 and back: the exact byte where the code page holds
// the character, else a close stand-in, else nothing.
#include "pack/cp437_convert.h"

#include <algorithm>
#include <array>

#include "screen/glyphs.h"

namespace {

struct StandIn {
  char32_t From;
  const char* To;  // code page 437 bytes; empty for a character that is simply left out
};

// Sorted by code point. Letters with marks that the code page lacks become their base
// letters; typographic punctuation becomes its typewriter form; a few symbols that the code
// page holds under another code point (beta for sharp s, micro for mu) take that byte.
const StandIn StandIns[] = {
    {0x00A6, "|"},
    {0x00A8, "\""},
    {0x00A9, "(c)"},
    {0x00AD, ""},
    {0x00AE, "(R)"},
    {0x00AF, "-"},
    {0x00B3, "3"},
    {0x00B4, "'"},
    {0x00B8, ","},
    {0x00B9, "1"},
    {0x00BE, "3/4"},
    {0x00C0, "A"},
    {0x00C1, "A"},
    {0x00C2, "A"},
    {0x00C3, "A"},
    {0x00C8, "E"},
    {0x00CA, "E"},
    {0x00CB, "E"},
    {0x00CC, "I"},
    {0x00CD, "I"},
    {0x00CE, "I"},
    {0x00CF, "I"},
    {0x00D0, "D"},
    {0x00D2, "O"},
    {0x00D3, "O"},
    {0x00D4, "O"},
    {0x00D5, "O"},
    {0x00D7, "x"},
    {0x00D8, "O"},
    {0x00D9, "U"},
    {0x00DA, "U"},
    {0x00DB, "U"},
    {0x00DD, "Y"},
    {0x00DE, "Th"},
    {0x00E3, "a"},
    {0x00F0, "d"},
    {0x00F5, "o"},
    {0x00F8, "o"},
    {0x00FD, "y"},
    {0x00FE, "th"},
    {0x0100, "A"},
    {0x0101, "a"},
    {0x0102, "A"},
    {0x0103, "a"},
    {0x0104, "A"},
    {0x0105, "a"},
    {0x0106, "C"},
    {0x0107, "c"},
    {0x0108, "C"},
    {0x0109, "c"},
    {0x010A, "C"},
    {0x010B, "c"},
    {0x010C, "C"},
    {0x010D, "c"},
    {0x010E, "D"},
    {0x010F, "d"},
    {0x0110, "D"},
    {0x0111, "d"},
    {0x0112, "E"},
    {0x0113, "e"},
    {0x0114, "E"},
    {0x0115, "e"},
    {0x0116, "E"},
    {0x0117, "e"},
    {0x0118, "E"},
    {0x0119, "e"},
    {0x011A, "E"},
    {0x011B, "e"},
    {0x011C, "G"},
    {0x011D, "g"},
    {0x011E, "G"},
    {0x011F, "g"},
    {0x0120, "G"},
    {0x0121, "g"},
    {0x0122, "G"},
    {0x0123, "g"},
    {0x0124, "H"},
    {0x0125, "h"},
    {0x0126, "H"},
    {0x0127, "h"},
    {0x0128, "I"},
    {0x0129, "i"},
    {0x012A, "I"},
    {0x012B, "i"},
    {0x012C, "I"},
    {0x012D, "i"},
    {0x012E, "I"},
    {0x012F, "i"},
    {0x0130, "I"},
    {0x0131, "i"},
    {0x0132, "IJ"},
    {0x0133, "ij"},
    {0x0134, "J"},
    {0x0135, "j"},
    {0x0136, "K"},
    {0x0137, "k"},
    {0x0138, "k"},
    {0x0139, "L"},
    {0x013A, "l"},
    {0x013B, "L"},
    {0x013C, "l"},
    {0x013D, "L"},
    {0x013E, "l"},
    {0x013F, "L"},
    {0x0140, "l"},
    {0x0141, "L"},
    {0x0142, "l"},
    {0x0143, "N"},
    {0x0144, "n"},
    {0x0145, "N"},
    {0x0146, "n"},
    {0x0147, "N"},
    {0x0148, "n"},
    {0x0149, "'n"},
    {0x014A, "N"},
    {0x014B, "n"},
    {0x014C, "O"},
    {0x014D, "o"},
    {0x014E, "O"},
    {0x014F, "o"},
    {0x0150, "O"},
    {0x0151, "o"},
    {0x0152, "OE"},
    {0x0153, "oe"},
    {0x0154, "R"},
    {0x0155, "r"},
    {0x0156, "R"},
    {0x0157, "r"},
    {0x0158, "R"},
    {0x0159, "r"},
    {0x015A, "S"},
    {0x015B, "s"},
    {0x015C, "S"},
    {0x015D, "s"},
    {0x015E, "S"},
    {0x015F, "s"},
    {0x0160, "S"},
    {0x0161, "s"},
    {0x0162, "T"},
    {0x0163, "t"},
    {0x0164, "T"},
    {0x0165, "t"},
    {0x0166, "T"},
    {0x0167, "t"},
    {0x0168, "U"},
    {0x0169, "u"},
    {0x016A, "U"},
    {0x016B, "u"},
    {0x016C, "U"},
    {0x016D, "u"},
    {0x016E, "U"},
    {0x016F, "u"},
    {0x0170, "U"},
    {0x0171, "u"},
    {0x0172, "U"},
    {0x0173, "u"},
    {0x0174, "W"},
    {0x0175, "w"},
    {0x0176, "Y"},
    {0x0177, "y"},
    {0x0178, "Y"},
    {0x0179, "Z"},
    {0x017A, "z"},
    {0x017B, "Z"},
    {0x017C, "z"},
    {0x017D, "Z"},
    {0x017E, "z"},
    {0x017F, "s"},
    {0x02B9, "'"},
    {0x02BA, "\""},
    {0x02BC, "'"},
    {0x02C6, "^"},
    {0x02C8, "'"},
    {0x02CB, "`"},
    {0x02D0, ":"},
    {0x02DC, "~"},
    {0x03B2, "\xE1"},
    {0x03BC, "\xE6"},
    {0x03D5, "\xED"},
    {0x2000, " "},
    {0x2001, " "},
    {0x2002, " "},
    {0x2003, " "},
    {0x2004, " "},
    {0x2005, " "},
    {0x2006, " "},
    {0x2007, " "},
    {0x2008, " "},
    {0x2009, " "},
    {0x200A, " "},
    {0x200B, ""},
    {0x200C, ""},
    {0x200D, ""},
    {0x2010, "-"},
    {0x2011, "-"},
    {0x2012, "-"},
    {0x2013, "-"},
    {0x2014, "-"},
    {0x2015, "-"},
    {0x2016, "|"},
    {0x2018, "'"},
    {0x2019, "'"},
    {0x201A, "'"},
    {0x201B, "'"},
    {0x201C, "\""},
    {0x201D, "\""},
    {0x201E, "\""},
    {0x201F, "\""},
    {0x2020, "+"},
    {0x2021, "+"},
    {0x2023, ">"},
    {0x2024, "."},
    {0x2025, ".."},
    {0x2026, "..."},
    {0x2027, "-"},
    {0x202F, " "},
    {0x2030, "%o"},
    {0x2032, "'"},
    {0x2033, "\""},
    {0x2034, "'''"},
    {0x2035, "`"},
    {0x2039, "<"},
    {0x203A, ">"},
    {0x2043, "-"},
    {0x2044, "/"},
    {0x204E, "*"},
    {0x2052, "%"},
    {0x205F, " "},
    {0x2060, ""},
    {0x20AC, "EUR"},
    {0x2122, "TM"},
    {0x2126, "\xEA"},
    {0x2205, "\xED"},
    {0x2208, "\xEE"},
    {0x220A, "\xEE"},
    {0x2211, "\xE4"},
    {0x2212, "-"},
    {0x2215, "/"},
    {0x2216, "\\"},
    {0x2217, "*"},
    {0x2223, "|"},
    {0x2236, ":"},
    {0x223C, "~"},
    {0x2260, "=/"},
    {0x3000, " "},
    {0xFEFF, ""},
};

// Exact bytes, found by reversing the glyph table below U+2600 and by a search above it.
// Byte 0x00 shows as a space too, so the space keeps 0x20.
const std::array<int, 0x2600>& LowTable() {
  static const std::array<int, 0x2600> table = [] {
    std::array<int, 0x2600> t;
    t.fill(-1);
    for (int b = 255; b >= 1; --b)
      if (Cp437ToUnicode[b] < 0x2600) t[Cp437ToUnicode[b]] = b;
    return t;
  }();
  return table;
}

int ExactByte(char32_t c) {
  if (c < 0x2600) return LowTable()[c];
  for (int b = 1; b < 256; ++b)
    if (Cp437ToUnicode[b] == c) return b;
  return -1;
}

// Characters of these ranges are left out: they only modify the character before them.
bool IsCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

}  // namespace

Cp437Match AppendCp437(char32_t c, Text& out) {
  const int exact = ExactByte(c);
  if (exact >= 0) {
    out.push_back(static_cast<char>(exact));
    return Cp437Match::Exact;
  }
  if (c >= 0xFF01 && c <= 0xFF5E) {  // full-width forms of the ASCII characters
    out.push_back(static_cast<char>(c - 0xFEE0));
    return Cp437Match::StandIn;
  }
  if (IsCombiningMark(c)) return Cp437Match::StandIn;
  const StandIn* end = StandIns + sizeof StandIns / sizeof StandIns[0];
  const StandIn* found = std::lower_bound(StandIns, end, c, [](const StandIn& s, char32_t v) { return s.From < v; });
  if (found != end && found->From == c) {
    out += found->To;
    return Cp437Match::StandIn;
  }
  return Cp437Match::None;
}
