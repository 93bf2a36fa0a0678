// Code page 437 text as UTF-8 and back, and the one strict UTF-8 decoder.
#include "text/utf8.h"

#include "text/glyphs.h"
#include "text/list.h"

namespace {

// The length of a sequence from its first byte, and the range its second byte must lie in
// (which rules out overlong forms, surrogates and values past U+10FFFF).
struct Utf8Lead {
  int Length;
  unsigned char SecondLow, SecondHigh;
};

// ED lies inside E1 to EF, so its test must come first, or surrogates (ED A0 and up) would pass.
// Length 0 marks a byte that can't start a multi-byte sequence: 80 to C1, and F5 up.
Utf8Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

// The range of c picks the length, with no check for surrogates or values past U+10FFFF. U+00E9
// gives C3 (C0 | 3) and A9 (80 | 29).
int EncodeUtf8(char32_t c, char bytes[4]) {
  if (c < 0x80) {
    bytes[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | c >> 6);
    bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | c >> 12);
    bytes[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  bytes[0] = static_cast<char>(0xF0 | c >> 18);
  bytes[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
  bytes[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
  bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

Text Utf8FromCp437(const Text& text) {
  Text out;
  // The unsigned loop variable keeps bytes from 0x80 up from becoming negative indexes where char
  // is signed.
  for (unsigned char b : text) AppendUtf8(out, Cp437ToUnicode[b]);
  return out;
}

Utf8Read ReadUtf8(const char* s, size_t n) {
  const unsigned char b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return Utf8Read{Utf8Step::Done, 1, b};
  const Utf8Lead lead = LeadOf(b);
  if (lead.Length == 0) return Utf8Read{Utf8Step::Invalid, 0, 0};
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  char32_t value = b & (0x7F >> lead.Length);
  for (int k = 1; k < lead.Length; ++k) {
    // Checked byte by byte, so a bad byte already present wins over a short input: E0 80 is
    // Invalid, while E0 A0 needs More.
    if (static_cast<size_t>(k) >= n) return Utf8Read{Utf8Step::More, 0, 0};
    const unsigned char next = static_cast<unsigned char>(s[k]);
    const unsigned char low = k == 1 ? lead.SecondLow : 0x80, high = k == 1 ? lead.SecondHigh : 0xBF;
    if (next < low || next > high) return Utf8Read{Utf8Step::Invalid, 0, 0};
    value = value << 6 | (next & 0x3F);
  }
  return Utf8Read{Utf8Step::Done, static_cast<size_t>(lead.Length), value};
}

size_t Utf8SequenceAt(const char* s, size_t at, size_t to, char32_t& c) {
  const Utf8Read read = ReadUtf8(s + at, to - at);
  // A sequence cut off by to counts as malformed here too, and c is left untouched.
  if (read.Step != Utf8Step::Done) return 0;
  c = read.Char;
  return read.Length;
}

size_t DecodeUtf8Step(const char* s, size_t at, size_t to, char32_t& c) {
  const size_t length = Utf8SequenceAt(s, at, to, c);
  if (length > 0) return length;
  // The longest valid-looking start is one malformed character; the byte that broke it
  // starts what follows.
  c = InvalidUtf8;
  // E2 82 41 takes two bytes as one InvalidUtf8, and 41 is read next. With lead length 0 the loop
  // is skipped and the result is 1, so the caller's position still advances.
  const Utf8Lead lead = LeadOf(static_cast<unsigned char>(s[at]));
  size_t j = at + 1;
  for (int k = 1; k < lead.Length && j < to; ++k, ++j) {
    const unsigned char next = static_cast<unsigned char>(s[j]);
    const unsigned char low = k == 1 ? lead.SecondLow : 0x80, high = k == 1 ? lead.SecondHigh : 0xBF;
    if (next < low || next > high) break;
  }
  return j - at;
}

Text Cp437FromUtf8(const Text& utf8) {
  List<char32_t> chars;
  DecodeUtf8(utf8, 0, utf8.size(), chars);
  Text out;
  for (char32_t c : chars) {
    // The marker for malformed input is caught before the lookup, and both failures end as '?'.
    const int b = c == InvalidUtf8 ? -1 : Cp437FromUnicode(c);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}
