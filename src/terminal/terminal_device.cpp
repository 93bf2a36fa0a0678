// The terminal device: presents the grid through the terminal writer, reads and decodes keys
// and the mouse, follows resizes, and takes the terminal and gives it back.
#include "terminal/terminal_device.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "print/printer.h"
#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/tick_count.h"
#include "screen/toolkit.h"
#include "sys/write_all.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminal_writer.h"
#include "text/list.h"
#include "text/text.h"

namespace {

// How long Esc waits for the rest of what a key sent (Alt with a letter, a function key):
// terminals send those bytes at once, a person cannot type two keys that fast.
constexpr int EscapeDelayMs = 25;
// xterm's any-motion mouse tracking, on top of the reporting the description names.
constexpr const char* MotionOn = "\033[?1003h";
constexpr const char* MotionOff = "\033[?1003l";
// xterm sends Alt with a letter as one 8-bit character unless told to send Esc and the
// letter, as other terminals do: its setting is saved, switched on, and restored at the end.
// Terminals without the setting ignore both.
constexpr const char* MetaEscapeOn = "\033[?1036s\033[?1036h";
constexpr const char* MetaEscapeOff = "\033[?1036r";

Text Failure;
bool AtExitSet = false;
TerminalCaps Caps;
TerminalWriter Writer;
List<KeySequence> Keys;
bool Utf8 = false;

int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Whether the terminal takes UTF-8, from the locale the user asked for: the first of LC_ALL,
// LC_CTYPE and LANG that is set names it. The machine's locale files are never read.
bool LocaleIsUtf8() {
  static const char* const names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (const char* name : names) {
    const char* value = getenv(name);
    if (value == nullptr || *value == '\0') continue;
    Text lower = value;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find("utf-8") != Text::npos || lower.find("utf8") != Text::npos;
  }
  return false;
}

void TerminalSize(int& rows, int& cols) {
  winsize ws = {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = DesignRows;
    cols = ScreenCols;
  }
}

class TerminalDevice : public Device {
 public:
  void Present(const ScreenGrid& grid) override;
  KeyEvent ReadEvent() override;
  bool WaitForInput(int timeoutMs) override;
  bool InputWaiting() override;
  void DiscardInput() override;
  uint32_t TickCount() override { return TicksNow(); }
  unsigned MouseButtons() override;
  void ResetButtonReleases(int button) override;
  bool HasMouse() override { return Mouse; }
  int TerminalRows() override { return Rows < MaxScreenRows ? Rows : MaxScreenRows; }
  // The printer that FOLIO_PRINTER names (screen/printer.h).
  bool PrinterReady() override { return OpenPrinterIfReady(PrinterName()); }
  int PrintJob(const Text& bytes) override { return WritePrintJob(PrinterName(), bytes); }

  void Repaint();

  bool Mouse = false;
  int Rows = DesignRows, Cols = ScreenCols;
  // Bytes for the terminal not written yet.
  Text Unsent;

 private:
  void Draw();
  void Service();
  void ReadAvailable();
  void DecodePending(bool timedOut);
  void OnMouse(const MouseReport& report);
  void Release(unsigned bit, int index);
  void Queue(int code, bool isText) { Events.push_back(KeyEvent{static_cast<uint8_t>(code), isText}); }
  void WaitReadable(int timeoutMs);
  int EscapeWaitLeft();

  // Left as it comes (memory not written yet, which takes no room): only the rows that a
  // Present copied in are read, once HaveShown says there are some.
  ScreenGrid Shown;
  bool HaveShown = false;
  // A grid presented and not drawn yet: drawing waits while keys are queued, so that a
  // burst of keys is caught up with instead of drawn step by step.
  bool Dirty = false;
  bool TooSmall = false;
  bool NoticeShown = false;
  // Events read and not yet taken, oldest first; none is ever dropped but a typed character
  // that no line input would take (Service). Keys typed while the terminal is too small wait
  // here until it is large enough.
  List<KeyEvent> Events;
  // Bytes read that do not make a whole event yet, and since when.
  Text Pending;
  int64_t PendingSince = 0;
  unsigned Buttons = 0;
  unsigned Releases[3] = {0, 0, 0};
  int PointerCol = 0, PointerRow = 0;
  PointerTrack Track = {0, 0, false};
};

TerminalDevice* Terminal = nullptr;

// Leaving the program's screen at the end of the run.
Text LeaveSequence;

// Taking the terminal: the program's screen, line drawing, the keypad, xterm's Alt setting,
// and mouse reporting where the terminal has it.
Text EnterSequence() {
  Text enter = Caps.Smcup + Caps.Enacs + Caps.Smkx + MetaEscapeOn;
  if (Terminal->Mouse) enter += Caps.MouseOn + MotionOn;
  return enter;
}

// The sequences the signal handlers write: leaving the program's screen, and entering it
// again after a stop. There CAN first ends any sequence the program was writing.
void PrepareSequences() {
  Text leave, hidden, shown;
  if (Terminal->Mouse) leave += Text(MotionOff) + Caps.MouseOff;
  leave += MetaEscapeOff;
  leave += Caps.Sgr0;
  if (!Caps.Csr.empty()) leave += CapWith(Caps.Csr, 0, Terminal->Rows - 1);
  leave += CapWith(Caps.Cup, Terminal->Rows - 1, 0);
  leave += Caps.Cnorm + Caps.Rmkx + Caps.Rmcup;
  const Text enter = EnterSequence();
  hidden = enter + Caps.Civis;
  shown = enter + Caps.Cnorm;
  LeaveSequence = leave;
  SetTerminalSequences(("\030" + leave).c_str(), hidden.c_str(), shown.c_str());
}

// The request shown on a terminal too small for the grid: the size it needs, the size it
// is, and the way out (every other key waits until the terminal is large enough).
Text EnlargeRequest(int cols, int rows) {
  return "Please enlarge the terminal to at least " + DecimalText(ScreenCols) + " x " +
         DecimalText(MinScreenRows) + " (it is " + DecimalText(cols) + " x " + DecimalText(rows) +
         "), or press Ctrl-C to leave.";
}

void TerminalDevice::Present(const ScreenGrid& grid) {
  CopyGrid(grid, Shown);
  HaveShown = true;
  Dirty = true;
  Service();
  if (Events.empty()) Draw();
}

KeyEvent TerminalDevice::ReadEvent() {
  for (;;) {
    Service();
    if (!TooSmall) {
      if (!Events.empty()) {
        const KeyEvent e = Events.front();
        Events.Remove(0);
        return e;
      }
      const int motion = Track.HaveRef ? MotionCode(Track, PointerCol, PointerRow) : NoKey;
      if (motion != NoKey) return KeyEvent{static_cast<uint8_t>(motion), false};
    }
    if (Dirty) Draw();
    WaitReadable(EscapeWaitLeft());
  }
}

bool TerminalDevice::WaitForInput(int timeoutMs) {
  const int64_t deadline = MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    Service();
    if (!TooSmall && !Events.empty()) return true;
    if (Dirty) Draw();
    int left = -1;
    if (timeoutMs >= 0) {
      const int64_t now = MonotonicMs();
      if (now >= deadline) return false;
      left = static_cast<int>(deadline - now);
    }
    const int escape = EscapeWaitLeft();
    if (escape >= 0 && (left < 0 || escape < left)) left = escape;
    WaitReadable(left);
  }
}

bool TerminalDevice::InputWaiting() {
  Service();
  return !TooSmall && !Events.empty();
}

void TerminalDevice::DiscardInput() {
  // Everything that has arrived is read first, so that the mouse buttons stay right.
  Service();
  Events.clear();
  Track = PointerTrack{PointerCol, PointerRow, Track.HaveRef};
}

unsigned TerminalDevice::MouseButtons() {
  Service();
  return Buttons;
}

void TerminalDevice::ResetButtonReleases(int button) {
  if (button >= 0 && button < 3) Releases[button] = 0;
}

// The terminal's size changed, or the program came back from a stop: everything is drawn
// again, since the terminal may have kept anything of what it showed.
void TerminalDevice::Repaint() {
  TerminalSize(Rows, Cols);
  TooSmall = Rows < MinScreenRows || Cols < ScreenCols;
  ForgetTerminal(Writer, Rows, Cols);
  // The program lays its screen out again for a new height; until it has, the writer shows
  // the grid it has with its last row on the terminal's last.
  if (!TooSmall && HaveShown && TerminalRows() != Shown.Rows) Queue(KeyResized, false);
  NoticeShown = false;
  Draw();
}

void TerminalDevice::Draw() {
  // Before the first grid there is nothing to show: the sequences that take the terminal
  // wait, and go out with the first update in one write.
  if (!TooSmall && !HaveShown) return;
  Text out;
  out.swap(Unsent);
  if (TooSmall) {
    if (!NoticeShown) WriteNotice(Writer, EnlargeRequest(Cols, Rows).c_str(), out);
    NoticeShown = true;
  } else {
    WriteGrid(Writer, Shown, out);
    Dirty = false;
  }
  if (!out.empty()) WriteAll(STDOUT_FILENO, out);
  NoteCursorHidden(Writer.CursorShown != 1);
}

// Draws anew after a stop or a resize, then reads and decodes everything the terminal has
// sent.
void TerminalDevice::Service() {
  if (TerminalResumed) {
    TerminalResumed = 0;
    Repaint();
  }
  if (TerminalResized) {
    TerminalResized = 0;
    Repaint();
    PrepareSequences();
  }
  ReadAvailable();
  DecodePending(PendingSince != 0 && MonotonicMs() - PendingSince >= EscapeDelayMs);
  // A typed character that code page 437 lacks is a key only for a line input that keeps
  // Unicode: shown a document of code page 437, the reader takes none, as it always has. It
  // is judged when it comes to be taken, so that keys typed ahead of a change of document
  // count as the document shown then has them.
  while (!ConsoleUtf8 && !Events.empty() && IsTypedBeyondCp437(Events.front())) Events.Remove(0);
}

void TerminalDevice::ReadAvailable() {
  for (;;) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return;
    char buffer[4096];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The terminal is gone (its other side closed) and no hangup signal came, or it was
      // held back: end as a hangup would, rather than wait on a terminal that never answers.
      CloseTerminal();
      _exit(128 + SIGHUP);
    }
    Pending.append(buffer, static_cast<size_t>(n));
    // A read short of the buffer took all there was: the next service looks again.
    if (static_cast<size_t>(n) < sizeof buffer) return;
  }
}

void TerminalDevice::DecodePending(bool timedOut) {
  size_t at = 0;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(Pending.data());
  while (at < Pending.size()) {
    InputEvent event;
    const size_t used = DecodeInput(Keys, Utf8, bytes + at, Pending.size() - at, timedOut, event);
    if (used == 0) break;
    at += used;
    if (event.Type == InputEvent::Key)
      Events.push_back(event.Keyed);
    else if (event.Type == InputEvent::Mouse)
      OnMouse(event.Report);
  }
  Pending.erase(0, at);
  if (Pending.empty())
    PendingSince = 0;
  else if (at > 0 || PendingSince == 0)
    PendingSince = MonotonicMs();
}

// How long the bytes of an unfinished sequence may still wait for the rest; -1 when none
// waits.
int EscapeWaitLeftFor(int64_t since) {
  if (since == 0) return -1;
  const int64_t left = since + EscapeDelayMs - MonotonicMs();
  return left > 0 ? static_cast<int>(left) : 0;
}

int TerminalDevice::EscapeWaitLeft() { return EscapeWaitLeftFor(PendingSince); }

void TerminalDevice::Release(unsigned bit, int index) {
  if ((Buttons & bit) == 0) return;
  Buttons &= ~bit;
  ++Releases[index];
}

void TerminalDevice::OnMouse(const MouseReport& report) {
  PointerCol = report.Col;
  PointerRow = report.Row;
  if (!Track.HaveRef) Track = PointerTrack{PointerCol, PointerRow, true};
  struct Button {
    unsigned Bit;
    int Index, Code;
  };
  const Button buttons[3] = {{LeftButton, 0, KeyLeftButton}, {MiddleButton, 2, NoKey}, {RightButton, 1, KeyRightButton}};
  if (report.Button >= 0 && report.Button <= 2) {
    const Button& b = buttons[report.Button];
    if (report.Press) {
      Buttons |= b.Bit;
      if (b.Code != NoKey) Queue(b.Code, false);
    } else {
      Buttons |= b.Bit;  // a release counts even when its press was not seen
      Release(b.Bit, b.Index);
    }
  } else if (report.Button == 3) {
    for (const Button& b : buttons) Release(b.Bit, b.Index);
  } else if (report.Button == 64 && report.Press) {
    Queue(KeyMouseUp, false);
  } else if (report.Button == 65 && report.Press) {
    Queue(KeyMouseDown, false);
  }
}

// Waits until the terminal has sent something or a resize or stop signal came, at most
// timeoutMs (negative: without limit). Those signals are let in only here.
void TerminalDevice::WaitReadable(int timeoutMs) {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  const timespec limit = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  const int n = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &limit, &WaitMask());
  if (n > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) && (input.revents & POLLIN) == 0) {
    CloseTerminal();
    _exit(128 + SIGHUP);
  }
}

// The user's terminal mode with keys one at a time, without echo, Ctrl-C and Ctrl-Z still
// signals, 8-bit input, Enter as CR, and output unchanged (a line feed only moves down).
termios ProgramModeFrom(const termios& user) {
  termios t = user;
  t.c_lflag &= ~(ICANON | ECHO | ECHONL);
  t.c_lflag |= ISIG;
  t.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP);
  t.c_oflag &= ~(ONLCR | OCRNL | ONLRET);
  t.c_cflag = (t.c_cflag & ~CSIZE) | CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

Device* OpenTerminal() {
  if (Terminal != nullptr) return Terminal;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Failure = "standard input and output must be a terminal";
    return nullptr;
  }
  const char* term = getenv("TERM");
  const Text termName = term != nullptr ? term : "";
  if (!termName.empty() && LoadTerminalDescription(term)) {
    Caps = ReadTerminalCaps(term);
  } else if (TermIsXtermLike(term)) {
    Caps = BuiltInXtermCaps();
  } else {
    Failure = "cannot drive the terminal (TERM=" + termName + ")";
    return nullptr;
  }
  if (Caps.Cup.empty() || Caps.Clear.empty()) {
    Failure = "cannot drive the terminal (TERM=" + termName + "): it cannot move the cursor";
    return nullptr;
  }
  Utf8 = LocaleIsUtf8();
  Keys = KeySequencesFor(Caps);
  InstallTerminalSignals(STDOUT_FILENO);
  termios user;
  if (tcgetattr(STDIN_FILENO, &user) == 0) {
    const termios mode = ProgramModeFrom(user);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &mode);
  }
  SaveProgramMode();
  // Memory that cannot be had ends the run as a text's would.
  void* place = malloc(sizeof(TerminalDevice));
  if (place == nullptr) NoMemory();
  Terminal = new (place, InPlace{}) TerminalDevice;
  Terminal->Mouse = Caps.Mouse;
  TerminalSize(Terminal->Rows, Terminal->Cols);
  StartWriter(Writer, Caps, Utf8, Terminal->Rows, Terminal->Cols);
  Terminal->Unsent = EnterSequence();
  PrepareSequences();
  Terminal->Repaint();
  if (!AtExitSet) {
    atexit(CloseTerminal);
    AtExitSet = true;
  }
  return Terminal;
}

const char* TerminalFailure() { return Failure.c_str(); }

void CloseTerminal() {
  if (Terminal == nullptr) return;
  // A terminal never drawn on was never taken: there is nothing to give back but its mode.
  if (Terminal->Unsent.empty()) WriteAll(STDOUT_FILENO, LeaveSequence);
  RemoveTerminalSignals();
  if (ActiveDevice == Terminal) ActiveDevice = nullptr;
  Terminal->~TerminalDevice();
  free(Terminal);
  Terminal = nullptr;
}
