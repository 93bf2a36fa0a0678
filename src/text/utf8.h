// Code page 437 text as UTF-8, for what leaves the program as Unicode text (the plain output
// of a reader on a pipe, saved files and their names, the packer's listings and extracts),
// and UTF-8 read back: names of files shown on the screen, the packer's input.
#pragma once

#include <stddef.h>

#include "text/text.h"

// The character's UTF-8 bytes in bytes; returns their count.
int EncodeUtf8(char32_t c, char bytes[4]);
// Appends the character's UTF-8 bytes to out (a text or any string with append).
template <typename Out>
void AppendUtf8(Out& out, char32_t c) {
  char bytes[4];
  out.append(bytes, static_cast<size_t>(EncodeUtf8(c, bytes)));
}
// Each byte as the character that the PC shows for it.
Text Utf8FromCp437(const Text& text);

// The one strict reading of UTF-8 (overlong forms, surrogates and values past U+10FFFF are
// malformed), for the key decoder, which may have the start of a character only, and for the
// rest. The first of the n bytes (n >= 1) starts a character that is Done (Length bytes,
// Char), needs More bytes than there are, or is Invalid.
enum class Utf8Step { Done, More, Invalid };
struct Utf8Read {
  Utf8Step Step;
  size_t Length;
  char32_t Char;
};
Utf8Read ReadUtf8(const char* s, size_t n);

// One malformed UTF-8 sequence in a decoded stream (beyond Unicode).
constexpr char32_t InvalidUtf8 = 0x110100;
// The length of the well-formed UTF-8 sequence at s[at] that ends by to, with its character
// in c; 0 when the bytes there are not one.
size_t Utf8SequenceAt(const char* s, size_t at, size_t to, char32_t& c);
template <typename S>
size_t Utf8SequenceAt(const S& s, size_t at, size_t to, char32_t& c) {
  return Utf8SequenceAt(s.data(), at, to, c);
}
// The character at s[at] (InvalidUtf8 for a malformed sequence, as DecodeUtf8 reads it) and
// the number of bytes it takes; at < to.
size_t DecodeUtf8Step(const char* s, size_t at, size_t to, char32_t& c);
// Appends the characters of s[from, to) to out, strictly: overlong forms, surrogates and
// values past U+10FFFF are malformed. A malformed sequence gives one InvalidUtf8 for its
// longest valid-looking start, and the byte that broke it is read again.
template <typename S, typename Out>
void DecodeUtf8(const S& s, size_t from, size_t to, Out& out) {
  for (size_t i = from; i < to;) {
    char32_t c;
    i += DecodeUtf8Step(s.data(), i, to, c);
    out.push_back(c);
  }
}
// Each character as the code page 437 byte that shows it; '?' for one that has none, and for
// a malformed sequence.
Text Cp437FromUtf8(const Text& utf8);
