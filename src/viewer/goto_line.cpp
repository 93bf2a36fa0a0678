// Go to line: a number typed on the status row becomes the top line; the viewer's clamps
// bring it into the document.
#include <stdint.h>

#include "viewer/prompt_line.h"
#include "viewer/viewer.h"

namespace {

constexpr int GotoPopupLastCol = 12;
const Text GotoPromptText = "Line # ";

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool ParseLineNumber(const Text& text, int32_t& number) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return false;  // no digits

  // The magnitude is gathered in 64 bits and refused as soon as it leaves the allowed range:
  // 32 bits for hexadecimal, the signed 32-bit range for decimal (one more below zero).
  const uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 2147483648u : 2147483647u);
  const int base = hex ? 16 : 10;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexDigitValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;  // anything after the digits, a space included
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (magnitude > limit) return false;
  }
  // Hexadecimal is read as a 32-bit two's-complement value, then negated after a minus.
  uint32_t value = static_cast<uint32_t>(magnitude);
  if (negative) value = 0u - value;
  number = static_cast<int32_t>(value);
  return true;
}

void GotoLinePrompt(ViewerState& state) {
  const Text lineText = ReadStatusPrompt(GotoPopupLastCol, GotoPromptText);
  int32_t number = 0;
  // No range check here: the viewer's next pass brings the number into the document.
  if (ParseLineNumber(lineText, number)) state.TopLine = number;
  // An invalid text is silent, but the page is drawn again either way.
  state.RedrawAfterGoto = true;
}
