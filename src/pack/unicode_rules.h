// How wide a character is on a terminal, what it folds to for a search and its plain ASCII
// stand-in, decided from ICU's Unicode data. The packer wraps lines by these widths, and the
// reader's own tables are generated from the same rules at build time, so that the two agree.
// Header-only and on ICU alone: the table generator includes it too.
#pragma once

#include <unicode/uchar.h>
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
