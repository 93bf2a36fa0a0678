// The PC attribute as terminal colours, bold and reverse video.
#include "terminal/terminal_colours.h"

int TerminalColour(int pcColour) {
  const int c = pcColour & 15;
  // Bits 1 and 3 stay put, so 14 gives 10 | 1 = 11.
  return (c & 0x0A) | ((c & 1) << 2) | ((c & 4) >> 2);
}

CellLook LookFor(uint8_t attr, int colours) {
  const int fg = attr & 15;
  // Stays within 0 to 7, as the second index of PairOf needs.
  const int bg = (attr >> 4) & 7;
  const bool bright = fg >= 8;
  if (colours <= 0) return CellLook{-1, -1, bright, bg != 0};
  if (colours >= 16) return CellLook{TerminalColour(fg), TerminalColour(bg), false, false};
  // Foreground 14 becomes 6, so colour 3 in bold.
  return CellLook{TerminalColour(fg & 7), TerminalColour(bg), bright, false};
}
