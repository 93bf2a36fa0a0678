// How wide a character is on a terminal, what it folds to for a search and its plain ASCII
// stand-in, decided from ICU's Unicode data. The packer wraps lines by these widths, and the
// reader's own tables are generated from the same rules at build time, so that the two agree.
// Header-only and on ICU alone: the table generator includes it too.
#pragma once

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utypes.h>

// Columns a character takes: 2 for East Asian Wide and Fullwidth characters and for emoji
// shown as emoji by default; 0 for combining marks, format characters and the Hangul jamo
// that join a syllable; -1 for control characters; 1 for the rest.
inline int IcuCharColumns(char32_t c) {
  const UChar32 u = static_cast<UChar32>(c);
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
  const int category = u_charType(u);
  if (category == U_CONTROL_CHAR) return -1;
  if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK || category == U_FORMAT_CHAR) return 0;
  if (c >= 0x1160 && c <= 0x11FF) return 0;  // medial vowels and final consonants of a syllable
  const int width = u_getIntPropertyValue(u, UCHAR_EAST_ASIAN_WIDTH);
  if (width == U_EA_WIDE || width == U_EA_FULLWIDTH) return 2;
  if (u_hasBinaryProperty(u, UCHAR_EMOJI_PRESENTATION)) return 2;
  return 1;
}

// Unicode's simple case folding: one character to one character, so that a match keeps its
// length in characters.
inline char32_t IcuSimpleFold(char32_t c) {
  return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

// Punctuation that has no ASCII decomposition but a plain look-alike: quotes, dashes, bullets
// and a few signs that documents are full of. Ordered by character.
struct IcuPunctuationStandIn {
  char32_t From;
  char To;
};
inline constexpr IcuPunctuationStandIn IcuPunctuationStandIns[] = {
    {0x00A0, ' '},  {0x00A6, '|'},  {0x00AB, '"'},  {0x00B4, '\''}, {0x00B7, '.'},  {0x00BB, '"'},
    {0x00D7, 'x'},  {0x02B9, '\''}, {0x02BA, '"'},  {0x02BC, '\''}, {0x02C6, '^'},  {0x02C8, '\''},
    {0x02CB, '`'},  {0x02DC, '~'},  {0x2000, ' '},  {0x2001, ' '},  {0x2002, ' '},  {0x2003, ' '},
    {0x2004, ' '},  {0x2005, ' '},  {0x2006, ' '},  {0x2007, ' '},  {0x2008, ' '},  {0x2009, ' '},
    {0x200A, ' '},  {0x2010, '-'},  {0x2011, '-'},  {0x2012, '-'},  {0x2013, '-'},  {0x2014, '-'},
    {0x2015, '-'},  {0x2016, '|'},  {0x2018, '\''}, {0x2019, '\''}, {0x201A, '\''}, {0x201B, '\''},
    {0x201C, '"'},  {0x201D, '"'},  {0x201E, '"'},  {0x201F, '"'},  {0x2020, '+'},  {0x2022, '*'},
    {0x2023, '*'},  {0x2026, '.'},  {0x202F, ' '},  {0x2032, '\''}, {0x2033, '"'},  {0x2035, '`'},
    {0x2039, '<'},  {0x203A, '>'},  {0x2043, '-'},  {0x2044, '/'},  {0x204E, '*'},  {0x205F, ' '},
    {0x2190, '<'},  {0x2192, '>'},  {0x2212, '-'},  {0x2215, '/'},  {0x2216, '\\'}, {0x2217, '*'},
    {0x2223, '|'},  {0x2236, ':'},  {0x223C, '~'},  {0x25E6, '*'},  {0x2E3A, '-'},  {0x2E3B, '-'},
    {0x3000, ' '},  {0xFFFD, '?'},
};

// A printable ASCII character that stands for c where c cannot be shown: the first character
// of its compatibility decomposition (NFKD) when that is printable ASCII ('e' for 'é', 'A' for
// a fullwidth 'Ａ', 'f' for the ligature 'ﬁ'), else a look-alike from the punctuation list, else
// 0. A decomposition that starts with a space and goes on (the spacing accents '´', '¨')
// stands for the accent, not the space, and counts as none. 0 for ASCII itself, which needs
// no stand-in, and for control characters.
inline char IcuAsciiStandIn(char32_t c) {
  if (c < 0x80 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  const UChar32 u = static_cast<UChar32>(c);
  if (u_charType(u) == U_CONTROL_CHAR) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
  if (U_SUCCESS(status)) {
    UChar decomposition[32];
    const int32_t length = unorm2_getDecomposition(nfkd, u, decomposition, 32, &status);
    if (U_SUCCESS(status) && length > 0 && decomposition[0] >= 0x20 && decomposition[0] < 0x7F &&
        !(decomposition[0] == ' ' && length > 1))
      return static_cast<char>(decomposition[0]);
  }
  for (const IcuPunctuationStandIn& standIn : IcuPunctuationStandIns)
    if (standIn.From == c) return standIn.To;
  return 0;
}
