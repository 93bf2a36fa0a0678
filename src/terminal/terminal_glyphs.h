// How each code page 437 byte reaches the terminal: its Unicode character where the terminal's
// character set has it, the terminal's line-drawing set for box pieces where it has not, and
// a plain ASCII stand-in for the rest.
#pragma once

#include <stdint.h>

// The lines that leave a box-drawing cell, single or double alike.
constexpr int ArmUp = 1, ArmDown = 2, ArmLeft = 4, ArmRight = 8;

// The arms of a box-drawing byte (0xB3 to 0xDA), 0 for every other byte.
int BoxArms(uint8_t byte);

// How one byte is drawn on this terminal.
struct GlyphChoice {
  enum Kind { AsUnicode, AsLineDrawing, AsAscii } How;
  char32_t Character;  // AsUnicode: the Unicode character
  int Arms;            // AsLineDrawing: the piece's arms
  char StandIn;        // AsAscii: a printable ASCII character
};

// Chooses for one byte; canShow tells whether the terminal's character set has the byte's
// Unicode character.
GlyphChoice ChooseGlyph(uint8_t byte, bool canShow);

// The vt100 line-drawing character of a piece ('q' a horizontal line, 'x' a vertical one,
// 'l' a top-left corner ...), which the terminal's acsc maps to its own.
char LineDrawingPiece(int arms);
// The plain ASCII piece where the terminal has no line-drawing set: '|', '-' or '+'.
char LineDrawingFallback(int arms);
