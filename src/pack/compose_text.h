// Format 2's text in NFC: combining marks composed with the characters before them, and the
// marks that compose with nothing dropped, since a cell of the reader holds one character.
#pragma once

#include <string>
#include <vector>

struct DroppedMarks {
  size_t Count = 0;
  size_t FirstLine = 0;  // the source line of the first, counted from 1
  char32_t First = 0;
};

// Normalises the runs of Unicode characters in chars to NFC (the values beyond Unicode that
// input_decode.h gives, and the line ends between runs, stay as they are) and drops every
// combining mark (general category Mn or Me) that is left: after NFC one that remains has no
// precomposed form with its base, and no cell can show it apart from one.
void ComposeText(std::vector<char32_t>& chars, DroppedMarks& dropped);

// "3 combining marks that compose with no character before them were dropped (U+0301, the
// first on line 7)": the warning's text after the source's name; empty when none were.
std::string DescribeDroppedMarks(const DroppedMarks& dropped);

// A title or a name in NFC, without its leftover marks.
std::string ComposeUtf8(const std::string& utf8, DroppedMarks& dropped);
