// How wide a laid-out line is and where it may be cut or broken, in either text form: code
// page 437 bytes (format 1), one column each, or UTF-8 (format 2) by display columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int Format1 = 1;  // code page 437 in 4-bit codes
constexpr int Format2 = 2;  // UTF-8, compressed
constexpr int DefaultFormat = Format2;

// Display columns of a UTF-8 text: wide characters 2, combining and format characters 0, and
// malformed bytes and control characters 1 each (they are shown as "?").
size_t Utf8Columns(const std::string& utf8);
size_t TextColumns(const std::string& text, int format);

// The longest start of text that takes at most columns and, in format 2, at most maxBytes
// bytes, never splitting a character (nor parting one from the marks that follow it).
std::string CutColumns(const std::string& text, size_t columns, int format, size_t maxBytes = SIZE_MAX);

// Breaks a UTF-8 line wider than width columns at its last space that leaves a non-empty
// first part, dropping the spaces at the break; a word wider than width is broken at the
// width, and a wide character that would cross it goes to the next line.
std::vector<std::string> WrapUtf8Line(const std::string& line, int width);

// A code page 437 picture character (a box line, the bullet) in the form's own text.
std::string LayoutGlyph(uint8_t cp437, int format);
std::string RepeatedGlyph(uint8_t cp437, size_t count, int format);

// A laid-out text as UTF-8, for messages: format 1's bytes as the glyphs they show.
std::string MessageText(const std::string& text, int format);
