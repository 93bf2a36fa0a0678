// What the reader knows of Unicode: a character's width in cells, its simple case folding
// and its plain ASCII stand-in, from tables generated at build time out of ICU's Unicode
// data by the same rules the packer wraps by (pack/unicode_rules.h).
#pragma once

#include <stdint.h>

// 2 for a wide character (East Asian Wide and Fullwidth, emoji), 0 for one that joins the
// character before it (combining marks, format characters), -1 for a control character or
// a value that is no character, 1 for the rest.
int CharColumns(char32_t c);

// Unicode's simple case folding ('A' to 'a', 'Σ' to 'σ', 'ς' to 'σ'); other characters as
// they are.
char32_t FoldCase(char32_t c);

// A printable ASCII character that stands for c on a terminal or printer without it ('e' for
// 'é', '"' for a curly quote), or 0 when there is none and the caller writes '?'.
char AsciiStandIn(char32_t c);
