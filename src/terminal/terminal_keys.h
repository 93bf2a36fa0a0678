// What the terminal's keys and mouse mean as PC key codes. Pure tables, so that the decoding
// can be checked without a terminal; the input decoder feeds them what the terminal sends.
#pragma once

#include <stdint.h>

#include "screen/device.h"
#include "screen/key_codes.h"

constexpr int NoKey = -1;

// The terminal description's key capabilities that stand for a PC key, and the key's code.
// Keypad keys appear under several names: the keypad's own corner keys (ka1, ka3, kc1, kc3)
// and the Find/Select names that some terminals give Home and End.
struct KeyCap {
  const char* Name;
  int Code;
};
constexpr int KeyCapCount = 28;
extern const KeyCap KeyCaps[KeyCapCount];

// The PC code of Alt with a letter (the terminal sends Esc and the letter at once), either
// case, or NoKey for any other character.
int AltKeyCode(char32_t ch);

// The code page 437 byte that shows this Unicode character, or NoKey when the code page has
// none. Printable ASCII stands for itself.
int UnicodeToCp437(char32_t ch);

// One character read from the terminal (not Esc, which starts a sequence) as a key event;
// false for a character that gives no key. Enter (CR or LF) is 13, Backspace (BS or DEL)
// is 8, other control keys their own code; typed characters their code page 437 byte, the
// glyphs of the control bytes included (text events, so they never read as control keys),
// or '?' for a character the code page lacks, each with its Unicode character in Char.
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
