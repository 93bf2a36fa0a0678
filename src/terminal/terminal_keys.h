// What the terminal's keys and mouse mean as PC key codes. Pure tables, so that the decoding
// can be checked without a terminal; the terminal device feeds them what ncurses reads.
#pragma once

#include <cstdint>

#include "screen/device.h"
#include "screen/key_codes.h"

constexpr int NoKey = -1;


// The PC code of a key that ncurses reports by its key number (KEY_UP, KEY_F(1), ...), or
// NoKey for a key outside the table.
int ExtendedKeyCode(int cursesKey);

// The PC code of Alt with a letter (the terminal sends Esc and the letter at once), either
// case, or NoKey for any other character.
int AltKeyCode(char32_t ch);

// The code page 437 byte that shows this Unicode character, or NoKey when the code page has
// none. Printable ASCII stands for itself.
int UnicodeToCp437(char32_t ch);

// One character read from the terminal (not Esc, which starts a sequence) as a key event;
// false for a character that gives no key. Enter (CR or LF) is 13, Backspace (BS or DEL)
// is 8, other control keys their own code; typed characters their code page 437 byte.
bool TypedKeyEvent(char32_t ch, KeyEvent& event);

// Where the pointer was when motion was last reported. The first position seen becomes the
// first reference.
struct PointerTrack {
  int RefCol, RefRow;
  bool HaveRef;
};

// The motion code once the pointer, now at col/row, has moved a row up or down or three
// columns sideways from the reference (which then moves to the pointer), else NoKey.
// Vertical motion is reported first.
int MotionCode(PointerTrack& track, int col, int row);
