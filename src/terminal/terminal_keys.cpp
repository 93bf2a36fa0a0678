// The key tables: ncurses key numbers, Alt with a letter and typed characters to PC codes.
#include "terminal/terminal_keys.h"

#include <curses.h>

#include "text/glyphs.h"

namespace {

struct KeyPair {
  int CursesKey;
  int PcCode;
};

// Keypad keys of a terminal appear under several names: the keypad's own corner keys
// (A1, A3, C1, C3) and the Find/Select names that some terminals give Home and End.
const KeyPair ExtendedKeys[] = {
    {KEY_HOME, KeyHome},   {KEY_A1, KeyHome},      {KEY_FIND, KeyHome},
    {KEY_UP, KeyUp},       {KEY_PPAGE, KeyPgUp},   {KEY_A3, KeyPgUp},
    {KEY_LEFT, KeyLeft},   {KEY_RIGHT, KeyRight},  {KEY_END, KeyEnd},
    {KEY_C1, KeyEnd},      {KEY_SELECT, KeyEnd},   {KEY_DOWN, KeyDown},
    {KEY_NPAGE, KeyPgDn},  {KEY_C3, KeyPgDn},      {KEY_IC, KeyIns},
    {KEY_DC, KeyDel},      {KEY_ENTER, 13},        {KEY_BACKSPACE, 8},
};

// PC keyboard scan codes of the letters a to z.
const uint8_t LetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace

int ExtendedKeyCode(int cursesKey) {
  if (cursesKey >= KEY_F(1) && cursesKey <= KEY_F(10)) return KeyF1 + (cursesKey - KEY_F(1));
  for (const KeyPair& k : ExtendedKeys)
    if (k.CursesKey == cursesKey) return k.PcCode;
  return NoKey;
}

int AltKeyCode(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  if (ch < 'a' || ch > 'z') return NoKey;
  return 128 + LetterScanCodes[ch - 'a'];
}

int UnicodeToCp437(char32_t ch) {
  const int byte = Cp437FromUnicode(ch);
  return byte < 0 ? NoKey : byte;
}

bool TypedKeyEvent(char32_t ch, KeyEvent& event) {
  if (ch == '\r' || ch == '\n') {
    event = KeyEvent{13, false};
    return true;
  }
  if (ch == 8 || ch == 0x7F) {
    event = KeyEvent{8, false};
    return true;
  }
  // Ctrl-@ gives no key of its own: on the PC a 0 byte announces an extended key.
  if (ch == 0) return false;
  if (ch < 0x20) {
    event = KeyEvent{static_cast<uint8_t>(ch), false};
    return true;
  }
  const int byte = UnicodeToCp437(ch);
  // The glyphs of the control bytes are shown, but a typed one would read as a control key.
  if (byte < 0x20 || byte == 0x7F) return false;
  event = KeyEvent{static_cast<uint8_t>(byte), true};
  return true;
}

int MotionCode(PointerTrack& track, int col, int row) {
  if (!track.HaveRef) {
    track = PointerTrack{col, row, true};
    return NoKey;
  }
  int code = NoKey;
  if (row <= track.RefRow - 1)
    code = KeyMouseUp;
  else if (row >= track.RefRow + 1)
    code = KeyMouseDown;
  else if (col <= track.RefCol - 3)
    code = KeyMouseLeft;
  else if (col >= track.RefCol + 3)
    code = KeyMouseRight;
  if (code != NoKey) {
    track.RefCol = col;
    track.RefRow = row;
  }
  return code;
}
