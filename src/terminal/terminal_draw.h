// Drawing grid cells on the terminal through ncurses: the glyph each byte becomes in the
// current locale, and one colour pair for each pair of colours in use.
#pragma once

#include <cstdint>

#include "screen/grid.h"

// Chooses how each byte is drawn in the current locale and forgets the colour pairs; colours
// is the terminal's colour count, 0 when it has none.
void PrepareDrawing(int colours);
// Draws count cells of one row (at most a row's worth) from the screen position (0-based, as
// ncurses counts).
void DrawCells(int y, int x, const Cell* cells, int count);
