// The one list of key codes the program sees: plain keys give their character code,
// extended keys 128 + the PC keyboard's scan code, and the mouse its own codes 128 to 133.
#pragma once

#include <stdint.h>

constexpr uint8_t KeyBackspace = 8, KeyEnter = 13, KeyEsc = 27;
constexpr uint8_t KeyF1 = 187, KeyF10 = 196, KeyHome = 199, KeyUp = 200, KeyPgUp = 201,
                  KeyLeft = 203, KeyRight = 205, KeyEnd = 207, KeyDown = 208, KeyPgDn = 209,
                  KeyIns = 210, KeyDel = 211;
// Alt with a letter: 128 + that letter's scan code.
constexpr uint8_t KeyAltP = 153, KeyAltD = 160;
// The mouse: the wheel and pointer motion up and down (motion sideways too), and the two
// buttons' presses.
constexpr uint8_t KeyMouseUp = 128, KeyMouseDown = 129, KeyMouseLeft = 130, KeyMouseRight = 131,
                  KeyRightButton = 132, KeyLeftButton = 133;
// Not a key: the terminal changed its height, and the screen is laid out again. Only the
// viewer's and the menu's waits see it; under a popup it is passed over.
constexpr uint8_t KeyResized = 255;
