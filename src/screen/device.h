// The one seam below the grid: where the screen is shown and where input, time, the mouse
// buttons and the printer come from. The terminal device talks to a real terminal through
// its own writer over the terminfo description; the scripted device replays a test's events
// and records what was shown.
#pragma once

#include <stdint.h>

#include "screen/grid.h"
#include "text/text.h"

// One input event as the rest of the program sees it: a PC key code (plain keys their
// character code, extended keys 128 + scan code, mouse events 128 to 133). IsText marks a
// typed character, so that a typed code page 437 byte of 128 or more is not taken for an
// extended key or a mouse event. A typed character's Code is its code page 437 byte, or '?'
// where the code page lacks it, and Char the Unicode character itself (0 for other events).
struct KeyEvent {
  uint8_t Code;
  bool IsText;
  char32_t Char = 0;
};
// Whether the event is a typed character that code page 437 lacks: only a line input that
// keeps Unicode (ConsoleUtf8) takes one.
bool IsTypedBeyondCp437(const KeyEvent& event);

// Mouse button bits as MouseButtons reports them.
constexpr unsigned LeftButton = 1, RightButton = 2, MiddleButton = 4;

class Device {
 public:
  virtual ~Device() = default;

  // Shows the grid, its cursor included.
  virtual void Present(const ScreenGrid& grid) = 0;
  // Blocks until one event; keys outside the key table never arrive here.
  virtual KeyEvent ReadEvent() = 0;
  // Waits at most timeoutMs (a negative value: without limit) for input; true when input
  // is waiting. The input is not taken.
  virtual bool WaitForInput(int timeoutMs) = 0;
  // Whether input is waiting, without waiting or reading it.
  virtual bool InputWaiting() = 0;
  // Discards every pending input event.
  virtual void DiscardInput() = 0;
  // Timer ticks since local midnight at 1,573,040 a day; back to 0 at midnight.
  virtual uint32_t TickCount() = 0;
  // Buttons held down now: LeftButton, RightButton, MiddleButton.
  virtual unsigned MouseButtons() = 0;
  // Forgets the pending releases of button 0 (left) or 1 (right).
  virtual void ResetButtonReleases(int button) = 0;
  // Whether the terminal accepted mouse reporting.
  virtual bool HasMouse() = 0;
  // How many rows the grid should have to fill the terminal now (MinScreenRows to
  // MaxScreenRows). When that changes, KeyResized arrives among the events.
  virtual int TerminalRows() = 0;
  // Whether the printer can take a job now.
  virtual bool PrinterReady() = 0;
  // Hands one print job's bytes to the printer, unchanged, as one piece of work. Returns 0,
  // or the errno of the failure.
  virtual int PrintJob(const Text& bytes) = 0;
};

// The device in use; set by the program's start (or by a test) before anything draws.
extern Device* ActiveDevice;

constexpr uint32_t TicksPerDay = 1573040;
