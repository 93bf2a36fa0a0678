// The code page 437 glyph table: what each of the 256 bytes looks like.
#pragma once

// The Unicode character of each byte, 0x00 to 0x1F and 0x7F as the PC's graphic symbols.
extern const char32_t Cp437ToUnicode[256];
// A plain ASCII stand-in for each byte; '\001' marks a box-drawing byte.
extern const char Cp437ToAscii[257];
constexpr char BoxDrawingStandIn = '\001';
