// Unicode characters to code page 437 and back: the exact byte where the code page holds
// the character, else a close stand-in, else nothing.
#include "pack/cp437_convert.h"

#include <algorithm>
#include <array>

#include "text/glyphs.h"

namespace {

struct StandIn {
  char32_t From;
  const char* To;  // code page 437 bytes; empty for a character that is simply left out
};

// Sorted by code point. Only what ICU's transliteration (pack/transliterate.h) leaves alone
// or does less well for this code page: signs it keeps as they are ("€", "≠"), letters the
// code page holds under another code point (beta as sharp s, mu as micro, the empty set as
// phi), and characters that are best left out (a soft hyphen, zero-width spaces).
const StandIn StandIns[] = {
    {0x00A6, "|"},
    {0x00A8, "\""},
    {0x00AD, ""},
    {0x00AF, "-"},
    {0x00B3, "3"},
    {0x00B4, "'"},
    {0x00B8, ","},
    {0x00B9, "1"},
    {0x00BE, "3/4"},
    {0x00D7, "x"},
    {0x00DE, "Th"},
    {0x03B2, "\xE1"},
    {0x03BC, "\xE6"},
    {0x03D5, "\xED"},
    {0x200B, ""},
    {0x200C, ""},
    {0x200D, ""},
    {0x201E, "\""},
    {0x2020, "+"},
    {0x2021, "+"},
    {0x2023, ">"},
    {0x2027, "-"},
    {0x202F, " "},
    {0x2030, "%o"},
    {0x2034, "'''"},
    {0x2035, "`"},
    {0x2043, "-"},
    {0x2052, "%"},
    {0x2060, ""},
    {0x20AC, "EUR"},
    {0x2122, "TM"},
    {0x2205, "\xED"},
    {0x2208, "\xEE"},
    {0x220A, "\xEE"},
    {0x2211, "\xE4"},
    {0x2217, "*"},
    {0x2236, ":"},
    {0x223C, "~"},
    {0x2260, "=/"},
    {0xFEFF, ""},
};

// Characters of these ranges are left out: they only modify the character before them.
bool IsCombiningMark(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

}  // namespace

Cp437Match AppendCp437(char32_t c, std::string& out) {
  // Printable ASCII is the code page's own, byte for byte: most text is nothing else.
  if (c >= 0x20 && c < 0x7F) {
    out.push_back(static_cast<char>(c));
    return Cp437Match::Exact;
  }
  const int exact = Cp437FromUnicode(c);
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
