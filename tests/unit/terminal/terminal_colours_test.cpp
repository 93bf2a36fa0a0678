// The PC attribute on terminals with 16 or more colours, with 8, and with none.
#include "terminal/terminal_colours.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace {

TEST(TerminalColour, ThePcOrderInTheTerminalsColourNumbers) {
  const int expected[16] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,  COLOR_RED,     COLOR_MAGENTA,
                            COLOR_YELLOW, COLOR_WHITE,  COLOR_BLACK + 8, COLOR_BLUE + 8, COLOR_GREEN + 8,
                            COLOR_CYAN + 8, COLOR_RED + 8, COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(TerminalColour(c), expected[c]) << "PC colour " << c;
}

TEST(LookFor, EachKindOfTerminal) {
  struct Case {
    uint8_t Attr;
    int Colours;
    CellLook Look;
  };
  const Case cases[] = {
      // 16 colours and more: bright foregrounds are colours of their own.
      {0x1E, 256, {COLOR_YELLOW + 8, COLOR_BLUE, false, false}},
      {0x4E, 16, {COLOR_YELLOW + 8, COLOR_RED, false, false}},
      {0x07, 256, {COLOR_WHITE, COLOR_BLACK, false, false}},
      {0x70, 256, {COLOR_BLACK, COLOR_WHITE, false, false}},
      // The blink bit is no background colour.
      {0x9E, 256, {COLOR_YELLOW + 8, COLOR_BLUE, false, false}},
      // 8 colours: bright is bold.
      {0x1E, 8, {COLOR_YELLOW, COLOR_BLUE, true, false}},
      {0x08, 8, {COLOR_BLACK, COLOR_BLACK, true, false}},
      {0x16, 8, {COLOR_YELLOW, COLOR_BLUE, false, false}},
      // None: normal, bold or reverse.
      {0x07, 0, {-1, -1, false, false}},
      {0x01, 0, {-1, -1, false, false}},
      {0x0F, 0, {-1, -1, true, false}},
      {0x70, 0, {-1, -1, false, true}},
      {0x4E, 0, {-1, -1, true, true}},
      {0x87, 0, {-1, -1, false, false}},
  };
  for (const Case& c : cases) {
    const CellLook got = LookFor(c.Attr, c.Colours);
    const std::string where = "attribute " + std::to_string(c.Attr) + " with " + std::to_string(c.Colours) + " colours";
    EXPECT_EQ(got.Fg, c.Look.Fg) << where;
    EXPECT_EQ(got.Bg, c.Look.Bg) << where;
    EXPECT_EQ(got.Bold, c.Look.Bold) << where;
    EXPECT_EQ(got.Reverse, c.Look.Reverse) << where;
  }
}

}  // namespace
