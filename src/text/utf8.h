// Code page 437 text as UTF-8, for what leaves the program as Unicode text (the plain output
// of a reader on a pipe, saved files and their names, the packer's listings and extracts),
// and UTF-8 read back: names of files shown on the screen, the packer's input.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "text/text.h"

// Appends the character's UTF-8 bytes to out.
void AppendUtf8(std::string& out, char32_t c);
// Each byte as the character that the PC shows for it.
std::string Utf8FromCp437(const Text& text);

// One malformed UTF-8 sequence in a decoded stream (beyond Unicode).
constexpr char32_t InvalidUtf8 = 0x110100;
// The length of the well-formed UTF-8 sequence at s[at] that ends by to, with its character
// in c; 0 when the bytes there are not one.
size_t Utf8SequenceAt(const std::string& s, size_t at, size_t to, char32_t& c);
// Appends the characters of s[from, to) to out, strictly: overlong forms, surrogates and
// values past U+10FFFF are malformed. A malformed sequence gives one InvalidUtf8 for its
// longest valid-looking start, and the byte that broke it is read again.
void DecodeUtf8(const std::string& s, size_t from, size_t to, std::vector<char32_t>& out);
// Each character as the code page 437 byte that shows it; '?' for one that has none, and for
// a malformed sequence.
Text Cp437FromUtf8(const std::string& utf8);
