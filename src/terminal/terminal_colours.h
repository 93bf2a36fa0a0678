// How a cell's attribute looks on the terminal: the PC's 16 colours in the terminal's colour
// numbers, or bold and reverse video where the terminal has no colours.
#pragma once

#include <stdint.h>

// The terminal's colour number of a PC colour 0 to 15. The PC counts blue, green, cyan, red;
// terminals count red, green, yellow, blue, so bits 0 and 2 trade places.
int TerminalColour(int pcColour);

struct CellLook {
  int Fg, Bg;  // terminal colour numbers; -1 on a terminal without colours
  bool Bold, Reverse;
};

// The look of an attribute on a terminal with this many colours (0: none). Background bits
// above 7 are ignored. With 16 colours or more a bright foreground is colour 8 to 15, with
// fewer it is the plain colour in bold. Without colours: a background other than black shows
// as reverse video, a bright foreground as bold.
CellLook LookFor(uint8_t attr, int colours);
