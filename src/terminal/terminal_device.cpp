// The terminal device over ncursesw: presents the grid, reads and decodes keys and the mouse,
// follows resizes, and takes the terminal and gives it back.
#include "terminal/terminal_device.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "print/printer.h"
#include "terminal/terminal_draw.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_signals.h"
#include "screen/tick_count.h"
#include "screen/toolkit.h"
#include "sys/write_all.h"

namespace {

// How long Esc waits for the rest of what a key sent (Alt with a letter, a function key):
// terminals send those bytes at once, a person cannot type two keys that fast.
constexpr int EscapeDelayMs = 25;
constexpr const char* EnlargeRequest = "Please enlarge the terminal to 80 x 25";
// xterm's any-motion mouse tracking, which ncurses leaves to the program.
constexpr const char* MotionOn = "\033[?1003h";
constexpr const char* MotionOff = "\033[?1003l";
// xterm sends Alt with a letter as one 8-bit character unless told to send Esc and the
// letter, as other terminals do: its setting is saved, switched on, and restored at the end.
// Terminals without the setting ignore both.
constexpr const char* MetaEscapeOn = "\033[?1036s\033[?1036h";
constexpr const char* MetaEscapeOff = "\033[?1036r";

// Cursor and keypad sequences that are tried for every terminal: a terminal description may
// lack some of the keys that the terminal actually sends (vt100 has no Home, End, PgUp or
// PgDn; screen's Home is not xterm's).
struct KnownSequence {
  const char* Bytes;
  int CursesKey;
};
const KnownSequence KnownSequences[] = {
    {"\033[A", KEY_UP},      {"\033[B", KEY_DOWN},     {"\033[C", KEY_RIGHT},    {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},      {"\033OB", KEY_DOWN},     {"\033OC", KEY_RIGHT},    {"\033OD", KEY_LEFT},
    {"\033[H", KEY_HOME},    {"\033[F", KEY_END},      {"\033OH", KEY_HOME},     {"\033OF", KEY_END},
    {"\033[1~", KEY_HOME},   {"\033[4~", KEY_END},     {"\033[7~", KEY_HOME},    {"\033[8~", KEY_END},
    {"\033[2~", KEY_IC},     {"\033[3~", KEY_DC},      {"\033[5~", KEY_PPAGE},   {"\033[6~", KEY_NPAGE},
    {"\033OP", KEY_F(1)},    {"\033OQ", KEY_F(2)},     {"\033OR", KEY_F(3)},     {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)},  {"\033[12~", KEY_F(2)},   {"\033[13~", KEY_F(3)},   {"\033[14~", KEY_F(4)},
    {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},   {"\033[18~", KEY_F(7)},   {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},  {"\033[21~", KEY_F(10)},  {"\033[[A", KEY_F(1)},    {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},   {"\033[[D", KEY_F(4)},    {"\033[[E", KEY_F(5)},
};

std::string Failure;
SCREEN* Term = nullptr;
bool AtExitSet = false;

// An escape sequence put together from the terminal description's capabilities, in a fixed
// buffer (longer ones are cut, which no terminal description comes near).
struct Sequence {
  char Text[TerminalSequenceSize];
  size_t Length;
};
Sequence* Collecting = nullptr;

int CollectByte(int c) {
  if (Collecting->Length + 1 < sizeof Collecting->Text) Collecting->Text[Collecting->Length++] = static_cast<char>(c);
  Collecting->Text[Collecting->Length] = '\0';
  return c;
}

bool HasCap(const char* cap) { return cap != nullptr && cap != reinterpret_cast<const char*>(-1); }

// Appends a capability string, its padding resolved as ncurses would.
void Append(Sequence& s, const char* cap) {
  if (!HasCap(cap)) return;
  Collecting = &s;
  tputs(cap, 1, CollectByte);
  Collecting = nullptr;
}
void AppendCap(Sequence& s, const char* name) { Append(s, tigetstr(name)); }

// The sequence that turns ncurses' mouse reporting on or off: the terminal description's own
// (XM), else xterm's normal tracking.
void AppendMouseSequence(Sequence& s, bool on) {
  const char* xm = tigetstr("XM");
  Append(s, HasCap(xm) ? tiparm(xm, on ? 1 : 0) : (on ? "\033[?1000h" : "\033[?1000l"));
}

// Writes straight to the terminal, between two of ncurses' updates (which leave nothing
// buffered behind them).
void WriteTerminal(const char* bytes) {
  WriteAll(STDOUT_FILENO, bytes, strlen(bytes));
}

int64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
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
  // The printer that FOLIO_PRINTER names (screen/printer.h).
  bool PrinterReady() override { return OpenPrinterIfReady(PrinterName()); }
  int PrintJob(const std::string& bytes) override { return WritePrintJob(PrinterName(), bytes); }

  void Repaint();

  bool Mouse = false;

 private:
  void Draw(bool all);
  void SetCursorShown(bool shown);
  void Service();
  void OnKey(int key);
  void OnEscape();
  void OnMouse(const MEVENT& event);
  void OnButton(mmask_t state, mmask_t pressed, mmask_t released, mmask_t clicked, unsigned bit, int index,
                int code);
  void Queue(KeyEvent e);
  void Queue(int code, bool isText) { Queue(KeyEvent{static_cast<uint8_t>(code), isText}); }
  void WaitReadable(int timeoutMs);

  ScreenGrid Shown = {}, Drawn = {};
  bool HaveShown = false;
  bool TooSmall = false;
  bool CursorShown = true, CursorKnown = false;
  // Events read and not yet taken, oldest first; more than a full ring between two reads
  // (a long paste) loses the newest.
  static constexpr int RingSize = 256;
  KeyEvent Ring[RingSize];
  int RingFirst = 0, RingCount = 0;
  unsigned Buttons = 0;
  unsigned Releases[3] = {0, 0, 0};
  int PointerCol = 0, PointerRow = 0;
  PointerTrack Track = {0, 0, false};
};

TerminalDevice* Terminal = nullptr;

// The sequences the signal handlers write: leaving the program's screen as endwin would, and
// entering it again after a stop. CAN first ends any sequence the program was writing.
void PrepareSequences() {
  Sequence leave = {"\030", 1}, hidden = {"", 0}, shown = {"", 0};
  if (Terminal->Mouse) {
    Append(leave, MotionOff);
    AppendMouseSequence(leave, false);
  }
  Append(leave, MetaEscapeOff);
  AppendCap(leave, "sgr0");
  const char* cup = tigetstr("cup");
  if (HasCap(cup)) Append(leave, tiparm(cup, LINES - 1, 0));
  AppendCap(leave, "cnorm");
  AppendCap(leave, "rmkx");
  AppendCap(leave, "rmcup");
  for (Sequence* enter : {&hidden, &shown}) {
    AppendCap(*enter, "smcup");
    AppendCap(*enter, "smkx");
    Append(*enter, MetaEscapeOn);
    if (Terminal->Mouse) {
      AppendMouseSequence(*enter, true);
      Append(*enter, MotionOn);
    }
  }
  AppendCap(hidden, "civis");
  AppendCap(shown, "cnorm");
  SetTerminalSequences(leave.Text, hidden.Text, shown.Text);
}

void TerminalDevice::Present(const ScreenGrid& grid) {
  Shown = grid;
  HaveShown = true;
  Draw(false);
}

KeyEvent TerminalDevice::ReadEvent() {
  for (;;) {
    Service();
    if (!TooSmall) {
      if (RingCount > 0) {
        const KeyEvent e = Ring[RingFirst];
        RingFirst = (RingFirst + 1) % RingSize;
        --RingCount;
        return e;
      }
      const int motion = Track.HaveRef ? MotionCode(Track, PointerCol, PointerRow) : NoKey;
      if (motion != NoKey) return KeyEvent{static_cast<uint8_t>(motion), false};
    }
    WaitReadable(-1);
  }
}

bool TerminalDevice::WaitForInput(int timeoutMs) {
  const int64_t deadline = MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    Service();
    if (RingCount > 0) return true;
    int left = -1;
    if (timeoutMs >= 0) {
      const int64_t now = MonotonicMs();
      if (now >= deadline) return false;
      left = static_cast<int>(deadline - now);
    }
    WaitReadable(left);
  }
}

bool TerminalDevice::InputWaiting() {
  Service();
  return RingCount > 0;
}

void TerminalDevice::DiscardInput() {
  // Everything that has arrived is read first, so that the mouse buttons stay right.
  Service();
  RingCount = 0;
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
  TooSmall = LINES < ScreenRows || COLS < ScreenCols;
  erase();
  clearok(curscr, TRUE);
  Draw(true);
}

void TerminalDevice::Draw(bool all) {
  if (TooSmall) {
    erase();
    mvaddnstr(0, 0, EnlargeRequest, COLS);
    SetCursorShown(false);
    refresh();
    return;
  }
  // Before the first grid there is nothing to show: the first update clears the terminal
  // and draws the grid in one go, instead of a blank screen going out first.
  if (!HaveShown) return;
  bool changed = all;
  for (int r = 0; r < ScreenRows; ++r) {
    // Each row from its first changed cell to its last; ncurses sends only what differs.
    int first = 0, last = ScreenCols - 1;
    if (!all) {
      const Cell* now = Shown.Cells[r];
      const Cell* before = Drawn.Cells[r];
      auto same = [&](int c) { return now[c].Char == before[c].Char && now[c].Attr == before[c].Attr; };
      while (first < ScreenCols && same(first)) ++first;
      if (first == ScreenCols) continue;
      while (same(last)) --last;
    }
    DrawCells(r, first, &Shown.Cells[r][first], last - first + 1);
    changed = true;
  }
  const CursorState& cursor = Shown.Cursor;
  if (cursor.Visible != Drawn.Cursor.Visible || cursor.Col != Drawn.Cursor.Col || cursor.Row != Drawn.Cursor.Row)
    changed = true;
  Drawn = Shown;
  if (!changed) return;
  move(cursor.Row - 1, cursor.Col - 1);
  SetCursorShown(cursor.Visible);
  refresh();
}

void TerminalDevice::SetCursorShown(bool shown) {
  if (CursorKnown && shown == CursorShown) return;
  curs_set(shown ? 1 : 0);
  // A hidden cursor stays wherever an update leaves it, instead of being moved back to the
  // grid's cursor position after every update.
  leaveok(stdscr, shown ? FALSE : TRUE);
  CursorShown = shown;
  CursorKnown = true;
  NoteCursorHidden(!shown);
}

void TerminalDevice::Queue(KeyEvent e) {
  // A terminal too small for the grid holds all input: nothing typed meanwhile counts.
  if (TooSmall || RingCount == RingSize) return;
  Ring[(RingFirst + RingCount) % RingSize] = e;
  ++RingCount;
}

// Draws anew after a stop, then reads everything the terminal has sent.
void TerminalDevice::Service() {
  if (TerminalResumed) {
    TerminalResumed = 0;
    CursorKnown = false;
    Repaint();
  }
  for (;;) {
    wint_t ch;
    wtimeout(stdscr, 0);
    const int got = wget_wch(stdscr, &ch);
    if (got == ERR) return;
    KeyEvent e;
    if (got == KEY_CODE_YES)
      OnKey(static_cast<int>(ch));
    else if (ch == 27)
      OnEscape();
    else if (TypedKeyEvent(static_cast<char32_t>(ch), e))
      Queue(e);
  }
}

void TerminalDevice::OnKey(int key) {
  if (key == KEY_RESIZE) {
    PrepareSequences();
    Repaint();
  } else if (key == KEY_MOUSE) {
    MEVENT event;
    while (getmouse(&event) == OK) OnMouse(event);
  } else {
    const int code = ExtendedKeyCode(key);
    if (code != NoKey) Queue(code, false);
  }
}

// Esc alone, Alt with a letter, or the rest of a sequence that no key table knows (which is
// skipped, so that its bytes never read as typed keys).
void TerminalDevice::OnEscape() {
  wint_t next;
  wtimeout(stdscr, EscapeDelayMs);
  int got = wget_wch(stdscr, &next);
  if (got == ERR) {
    Queue(27, false);
    return;
  }
  if (got == KEY_CODE_YES) {
    // Alt with an extended key is outside the table; a resize or the mouse still counts.
    if (next == KEY_RESIZE || next == KEY_MOUSE) OnKey(static_cast<int>(next));
    return;
  }
  if (next == 27) {
    Queue(27, false);
    OnEscape();
    return;
  }
  if (next == '[' || next == 'O') {
    // A control sequence ends at its first byte from '@' to '~'; SS3 after one byte.
    const bool csi = next == '[';
    wtimeout(stdscr, 0);
    while ((got = wget_wch(stdscr, &next)) != ERR) {
      if (got == KEY_CODE_YES) {
        if (next == KEY_RESIZE || next == KEY_MOUSE) OnKey(static_cast<int>(next));
        return;
      }
      if (!csi || (next >= 0x40 && next <= 0x7E)) return;
    }
    return;
  }
  const int code = AltKeyCode(static_cast<char32_t>(next));
  if (code != NoKey) Queue(code, false);
}

void TerminalDevice::OnMouse(const MEVENT& event) {
  PointerCol = event.x + 1;
  PointerRow = event.y + 1;
  if (!Track.HaveRef) Track = PointerTrack{PointerCol, PointerRow, true};
  const mmask_t b = event.bstate;
  OnButton(b, BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, LeftButton, 0, KeyLeftButton);
  OnButton(b, BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, RightButton, 1, KeyRightButton);
  OnButton(b, BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, MiddleButton, 2, NoKey);
  if (b & BUTTON4_PRESSED) Queue(KeyMouseUp, false);
  if (b & BUTTON5_PRESSED) Queue(KeyMouseDown, false);
}

void TerminalDevice::OnButton(mmask_t state, mmask_t pressed, mmask_t released, mmask_t clicked, unsigned bit,
                              int index, int code) {
  if (state & (pressed | clicked)) {
    Buttons |= bit;
    if (code != NoKey) Queue(code, false);
  }
  if (state & (released | clicked)) {
    Buttons &= ~bit;
    ++Releases[index];
  }
}

// Waits until the terminal has sent something or a resize or stop signal came, at most
// timeoutMs (negative: without limit). Those signals are let in only here.
void TerminalDevice::WaitReadable(int timeoutMs) {
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  const timespec limit = {timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  const int n = ppoll(&input, 1, timeoutMs < 0 ? nullptr : &limit, &WaitMask());
  if (n > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    // The terminal is gone (its other side closed) and no hangup signal came, or it was
    // held back: end as a hangup would, rather than wait on a terminal that never answers.
    CloseTerminal();
    _exit(128 + SIGHUP);
  }
}

void DefineKnownSequences() {
  for (const KnownSequence& k : KnownSequences)
    if (key_defined(k.Bytes) == 0) define_key(k.Bytes, k.CursesKey);
}

}  // namespace

Device* OpenTerminal() {
  if (Terminal != nullptr) return Terminal;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    Failure = "standard input and output must be a terminal";
    return nullptr;
  }
  // Only the character set matters to the screen; messages keep the program's own language.
  setlocale(LC_CTYPE, "");
  // Installed first, so that ncurses keeps its hands off these signals.
  InstallTerminalSignals(STDOUT_FILENO);
  Term = newterm(nullptr, stdout, stdin);
  if (Term == nullptr) {
    RemoveTerminalSignals();
    const char* term = getenv("TERM");
    Failure = std::string("cannot drive the terminal (TERM=") + (term != nullptr ? term : "") + ")";
    return nullptr;
  }
  set_term(Term);
  Terminal = new TerminalDevice;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Scrolling the grid by a line can then go out as the terminal's own scroll.
  idlok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  set_escdelay(EscapeDelayMs);
  int colours = 0;
  if (has_colors()) {
    start_color();
    // Pair 0, used beyond the grid and for the request to enlarge the terminal, keeps the
    // terminal's own colours.
    use_default_colors();
    colours = COLORS;
  }
  PrepareDrawing(colours);
  DefineKnownSequences();
  mouseinterval(0);
  Terminal->Mouse = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr) != 0;
  PrepareSequences();
  Terminal->Repaint();
  if (Terminal->Mouse) WriteTerminal(MotionOn);
  WriteTerminal(MetaEscapeOn);
  SaveProgramMode();
  if (!AtExitSet) {
    atexit(CloseTerminal);
    AtExitSet = true;
  }
  return Terminal;
}

const char* TerminalFailure() { return Failure.c_str(); }

void CloseTerminal() {
  if (Terminal == nullptr) return;
  WriteTerminal(MetaEscapeOff);
  if (Terminal->Mouse) {
    WriteTerminal(MotionOff);
    mousemask(0, nullptr);
  }
  curs_set(1);
  endwin();
  RemoveTerminalSignals();
  delscreen(Term);
  Term = nullptr;
  if (ActiveDevice == Terminal) ActiveDevice = nullptr;
  delete Terminal;
  Terminal = nullptr;
}
