// The key tables: the terminal's key capabilities, Alt with a letter and typed characters to PC codes.
#include "terminal/terminal_keys.h"

#include "text/glyphs.h"

const KeyCap KeyCaps[KeyCapCount] = {
    {"kcuu1", KeyUp},   {"kcud1", KeyDown},  {"kcuf1", KeyRight}, {"kcub1", KeyLeft},
    {"khome", KeyHome}, {"kend", KeyEnd},    {"kpp", KeyPgUp},    {"knp", KeyPgDn},
    {"kich1", KeyIns},  {"kdch1", KeyDel},   {"kf1", KeyF1},      {"kf2", KeyF1 + 1},
    {"kf3", KeyF1 + 2}, {"kf4", KeyF1 + 3},  {"kf5", KeyF1 + 4},  {"kf6", KeyF1 + 5},
    {"kf7", KeyF1 + 6}, {"kf8", KeyF1 + 7},  {"kf9", KeyF1 + 8},  {"kf10", KeyF10},
    {"ka1", KeyHome},   {"ka3", KeyPgUp},    {"kc1", KeyEnd},     {"kc3", KeyPgDn},
    {"kfnd", KeyHome},  {"kslt", KeyEnd},    {"kent", KeyEnter},  {"kbs", KeyBackspace},
};

namespace {

// PC keyboard scan codes of the letters a to z.
const uint8_t LetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

}  // namespace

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
  // The glyphs of the control bytes (☺, ♪, ⌂ ...) are typed text like any other glyph, so
  // that whatever a document shows can be searched for.
  const int byte = UnicodeToCp437(ch);
  if (byte != NoKey) {
    event = KeyEvent{static_cast<uint8_t>(byte), true, ch};
    return true;
  }
  // The C1 controls type nothing; any other character the code page lacks is typed as '?'
  // with the character itself beside it, for a line input that keeps Unicode.
  if (ch >= 0x80 && ch < 0xA0) return false;
  event = KeyEvent{'?', true, ch};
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
