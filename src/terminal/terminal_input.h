// The terminal's input as events: keys from the terminal description's key capabilities and a
// table of the sequences that terminals are known to send (xterm, VT220, rxvt, the linux
// console, in application and normal cursor mode), xterm mouse reports (SGR 1006 and X10),
// Alt with a letter, and typed characters (UTF-8, or Latin-1 on a terminal without UTF-8) as
// code page 437 bytes. Works on bytes only, so that it is checked without a terminal.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "screen/device.h"
#include "terminal/terminal_caps.h"
#include "text/list.h"
#include "text/text.h"

// A mouse report: the pointer's cell (1-based) and what happened there.
struct MouseReport {
  int Col, Row;
  // 0 left, 1 middle, 2 right; 3 "a button" (X10 reports do not say which was released);
  // -1 for motion without a button change; 64 and 65 the wheel up and down.
  int Button;
  bool Press;  // a press (or the wheel), else a release or motion
};

struct InputEvent {
  enum Kind { Nothing, Key, Mouse } Type = Nothing;
  KeyEvent Keyed = {0, false};
  MouseReport Report = {0, 0, -1, false};
};

// The sequences that give a key: the description's own first, then the known ones.
struct KeySequence {
  Text Bytes;
  int Code;
};
List<KeySequence> KeySequencesFor(const TerminalCaps& caps);

// Decodes the event at the front of bytes[0..n). Returns how many bytes it took (at least
// one; `event` is Nothing for bytes that give no event, such as a sequence of a key outside
// the table), or 0 when the front may be the start of a longer sequence and more bytes are
// needed. With timedOut the bytes are taken as they are: Esc alone is the Esc key.
size_t DecodeInput(const List<KeySequence>& keys, bool utf8, const uint8_t* bytes, size_t n, bool timedOut,
                   InputEvent& event);
