// The pseudo-terminal driver: the program on the slave side, libvterm on the master side.
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tests/support/utf8.h"
#include "tests/support/vterm_compat.h"

namespace {

// The terminal's colour numbers count red, green, yellow, blue; the PC's blue, green, cyan,
// red: bits 0 and 2 trade places, both ways.
int PcFromTerminal(int index) { return (index & 0x0A) | ((index & 1) << 2) | ((index & 4) >> 2); }

// The four flag words and then the control characters, in hex and joined by colons. Launch and
// ModeNow both build their strings here, so comparing the two strings compares those settings.
std::string ModeText(const termios& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%x:%x:%x:%x", t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag);
  std::string mode = text;
  for (unsigned i = 0; i < NCCS; ++i) {
    std::snprintf(text, sizeof text, ":%x", t.c_cc[i]);
    mode += text;
  }
  return mode;
}

// The user pointer is the PtyTerminal that Launch registered. The value is a union, so the member
// read has to suit the property: a string piece for titles, a number for the mouse mode, a boolean
// for the two other properties that OnTermProp keeps.
int OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_TITLE || prop == VTERM_PROP_ICONNAME) {
    const VTermStringPiece piece = StringPiece(*value);
    static_cast<PtyTerminal*>(user)->OnTitle(piece.Text.data(), piece.Text.size(), piece.First, piece.Last);
    return 1;
  }
  static_cast<PtyTerminal*>(user)->OnTermProp(prop, prop == VTERM_PROP_MOUSE ? value->number : value->boolean);
  return 1;
}

void OnOutputCallback(const char* bytes, size_t length, void* user) {
  static_cast<PtyTerminal*>(user)->OnTermOutput(bytes, length);
}

// Newer libvterm releases add callbacks at the end: the ones not named stay null.
const VTermScreenCallbacks ScreenCallbacks = [] {
  VTermScreenCallbacks callbacks = {};
  callbacks.settermprop = OnSetTermProp;
  return callbacks;
}();

// Launch and ReplayDigests both start here, so a replay runs on an emulator with the same settings
// as the live one. The caller frees the returned terminal, which owns the screen, and does the
// reset itself, because Launch has callbacks to install first. libvterm takes rows before columns.
VTerm* NewTerminal(int cols, int rows, VTermScreen*& screen) {
  VTerm* vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  return vt;
}

// An FNV-1a style hash fed with whole values instead of bytes, row by row, so the same cells in
// another order give another digest. Of a cell's attributes just bold and reverse count, and of
// its characters just the first code point; the cursor position has no part in it.
uint64_t DigestOf(VTermScreen* screen, int cols, int rows) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      VTermScreenCell cell = {};
      vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
      mix(cell.chars[0]);
      mix(uint64_t(cell.fg.type) << 32 | uint64_t(cell.fg.rgb.red) << 16 | cell.fg.rgb.green << 8 | cell.fg.rgb.blue);
      mix(uint64_t(cell.bg.type) << 32 | uint64_t(cell.bg.rgb.red) << 16 | cell.bg.rgb.green << 8 | cell.bg.rgb.blue);
      mix(uint64_t(cell.attrs.bold) << 1 | cell.attrs.reverse);
    }
  return h;
}

// The child's side: the terminal made controlling, the parent's signal mask and handlers
// dropped.
void TakeTerminal(int slave, int master) {
  // A process can take a controlling terminal only as the leader of a session that has none yet,
  // so the new session comes before TIOCSCTTY.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  // If the slave already has number 0, 1 or 2, closing it would take away a standard stream just
  // set up.
  if (slave > 2) close(slave);
  // A copy of the master left open here would keep the terminal alive after HangUp closes the
  // parent's.
  close(master);
  sigset_t none;
  sigemptyset(&none);
  // A blocked mask and ignored signals survive execve, so both are put back by hand. The loop
  // below also tries SIGKILL and SIGSTOP, where signal fails without effect.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
}

// execve comes back only when it fails. The message then goes to the terminal and so into the
// captured output, and _exit leaves the stdio buffers copied from the parent unflushed. argv[0]
// must be a path, as PATH is not searched.
[[noreturn]] void Run(std::vector<char*>& argv, std::vector<char*>& envp) {
  execve(argv[0], argv.data(), envp.data());
  std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
  _exit(127);
}

}  // namespace

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t NowMs() { return NowNs() / 1000000; }

PtyTerminal::~PtyTerminal() {
  if (Child > 0 && Status < 0) {
    if (Program > 0) kill(Program, SIGKILL);
    kill(Child, SIGKILL);
    Reap(true);
  }
  if (Master >= 0) close(Master);
  if (Slave >= 0) close(Slave);
  if (Vt != nullptr) vterm_free(Vt);
}

// Call it once per object: a second call would overwrite the descriptors, the emulator and the
// process numbers without releasing them. After a failure the members keep what was already
// opened, and the destructor releases it.
bool PtyTerminal::Launch(const std::vector<std::string>& argv, const std::vector<std::string>& env, int cols,
                         int rows, bool jobControl, std::string& error) {
  ColCount = FirstCols = cols;
  RowCount = FirstRows = rows;
  winsize size = {};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  if (openpty(&Master, &Slave, nullptr, nullptr, &size) != 0) {
    error = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  termios mode;
  tcgetattr(Slave, &mode);
  // Taken before the fork, so it is the mode the program finds and not one it has set.
  StartMode = ModeText(mode);

  Vt = NewTerminal(cols, rows, Vs);
  vterm_output_set_callback(Vt, OnOutputCallback, this);
  // The callbacks are installed before the reset, so the properties that the reset sets are
  // reported to OnTermProp as well.
  vterm_screen_set_callbacks(Vs, &ScreenCallbacks, this);
  vterm_screen_reset(Vs, 1);

  // execve wants pointers to writable characters, hence the copies. They must not change once the
  // pointers are gathered, or the pointers would dangle.
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> argp, envp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (std::string& e : vars) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pidPipe[2];
  if (jobControl && pipe(pidPipe) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  StartNs = NowNs();
  Child = fork();
  if (Child < 0) {
    error = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (Child == 0) {
    TakeTerminal(Slave, Master);
    if (!jobControl) Run(argp, envp);
    close(pidPipe[0]);
    // The program waits until its group owns the terminal; before that, setting the
    // terminal's mode would stop it.
    int goPipe[2];
    if (pipe(goPipe) != 0) _exit(126);
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      close(pidPipe[1]);
      close(goPipe[1]);
      char go;
      if (read(goPipe[0], &go, 1) != 1) _exit(126);
      close(goPipe[0]);
      Run(argp, envp);
    }
    setpgid(program, program);
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(0, program);
    close(goPipe[0]);
    if (write(goPipe[1], "g", 1) != 1) _exit(126);
    close(goPipe[1]);
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTERM}) signal(sig, SIG_IGN);
    if (write(pidPipe[1], &program, sizeof program) != sizeof program) _exit(126);
    close(pidPipe[1]);
    int status = 0;
    while (waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  if (jobControl) {
    close(pidPipe[1]);
    const bool got = read(pidPipe[0], &Program, sizeof Program) == sizeof Program;
    close(pidPipe[0]);
    if (!got) {
      error = "the program did not start";
      return false;
    }
  } else {
    Program = Child;
  }
  // Non-blocking, so that a full input buffer returns EAGAIN to Send, which can then drain output
  // before it tries again.
  fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
  return true;
}

void PtyTerminal::OnTermProp(int prop, int value) {
  if (prop == VTERM_PROP_CURSORVISIBLE) CursorShown = value != 0;
  if (prop == VTERM_PROP_ALTSCREEN) AltScreenOn = value != 0;
  if (prop == VTERM_PROP_MOUSE) MouseTracking = value;
}

// Called from within vterm_input_write while Pump feeds the emulator. The answer is typed back at
// once, as a program that asked may be waiting for it.
void PtyTerminal::OnTermOutput(const char* bytes, size_t length) {
  Replied.append(bytes, length);
  Send(std::string(bytes, length));
}

// TitleText keeps the old title until the last piece is in. Setting the same title again counts
// too, and icon names share the text and the count.
void PtyTerminal::OnTitle(const char* bytes, size_t length, bool first, bool last) {
  if (first) TitleGathered.clear();
  TitleGathered.append(bytes, length);
  if (!last) return;
  TitleText = TitleGathered;
  ++TitleCount;
}

// A write may take just part of the bytes, so done tracks the rest. After the time limit, on a
// closed master or on a real write error the remaining bytes are dropped without a report.
void PtyTerminal::Send(const std::string& bytes) {
  constexpr int64_t SendLimitMs = 8000;
  size_t done = 0;
  const int64_t deadline = NowMs() + SendLimitMs;
  while (done < bytes.size() && Master >= 0 && NowMs() < deadline) {
    const ssize_t n = write(Master, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      break;
    } else {
      // The program is not reading: let its output through meanwhile.
      Pump(5);
    }
  }
}

bool PtyTerminal::Pump(int waitMs) {
  if (Master < 0) {
    // Still waits when the terminal is closed, so that loops such as the one in Finish do not
    // spin.
    poll(nullptr, 0, waitMs);
    return false;
  }
  pollfd out = {Master, POLLIN, 0};
  int timeout = waitMs;
  bool any = false;
  // Just the first poll waits; after a piece the timeout drops to 0, and the loop takes what is
  // already there.
  while (poll(&out, 1, timeout) > 0) {
    char buffer[65536];
    const ssize_t n = read(Master, buffer, sizeof buffer);
    if (n <= 0) break;
    LastOutputNs = NowNs();
    // Stored before OnOutput runs, so the callback finds the piece in Output() as well as on the
    // screen.
    Raw.append(buffer, static_cast<size_t>(n));
    vterm_input_write(Vt, buffer, static_cast<size_t>(n));
    vterm_screen_flush_damage(Vs);
    any = true;
    if (OnOutput) OnOutput();
    timeout = 0;
  }
  return any;
}

bool PtyTerminal::Reap(bool block) {
  if (Status >= 0) return true;
  if (Child <= 0) return false;
  int status = 0;
  const pid_t got = waitpid(Child, &status, block ? 0 : WNOHANG);
  if (got != Child) return false;
  Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// With mode 1 set, Up is ESC O A, otherwise ESC [ A. The mode is looked up in the raw output, so
// it is as recent as the last Pump.
std::string PtyTerminal::KeyBytes(TermKey key) const {
  // Cursor-key mode (DECCKM), which the program sets for the keypad, chooses SS3 or CSI.
  const bool app = DecModeOn(1);
  const std::string csi = "\033[", ss3 = "\033O";
  switch (key) {
    case TermKey::Up: return (app ? ss3 : csi) + "A";
    case TermKey::Down: return (app ? ss3 : csi) + "B";
    case TermKey::Right: return (app ? ss3 : csi) + "C";
    case TermKey::Left: return (app ? ss3 : csi) + "D";
    case TermKey::Home: return (app ? ss3 : csi) + "H";
    case TermKey::End: return (app ? ss3 : csi) + "F";
    case TermKey::PgUp: return csi + "5~";
    case TermKey::PgDn: return csi + "6~";
    case TermKey::Ins: return csi + "2~";
    case TermKey::Del: return csi + "3~";
    case TermKey::F1: return ss3 + "P";
    case TermKey::F2: return ss3 + "Q";
    case TermKey::F3: return ss3 + "R";
    case TermKey::F4: return ss3 + "S";
    case TermKey::F5: return csi + "15~";
    case TermKey::F6: return csi + "17~";
    case TermKey::F7: return csi + "18~";
    case TermKey::F8: return csi + "19~";
    case TermKey::F9: return csi + "20~";
    case TermKey::F10: return csi + "21~";
    case TermKey::Esc: return "\033";
    case TermKey::Enter: return "\r";
    case TermKey::Backspace: return "\177";
    case TermKey::Tab: return "\t";
  }
  return "";
}

bool PtyTerminal::SendMouse(MouseAction action, int col, int row) {
  // Picks up mode changes the program has already written, since they decide whether and how the
  // report is sent.
  Pump(0);
  if (MouseTracking == 0) return false;
  if (action == MouseAction::Move && MouseTracking != 3) return false;
  int button = 0;
  bool release = false;
  switch (action) {
    case MouseAction::LeftPress: button = 0; break;
    case MouseAction::LeftRelease: button = 0; release = true; break;
    case MouseAction::MiddlePress: button = 1; break;
    case MouseAction::MiddleRelease: button = 1; release = true; break;
    case MouseAction::RightPress: button = 2; break;
    case MouseAction::RightRelease: button = 2; release = true; break;
    case MouseAction::WheelUp: button = 64; break;
    case MouseAction::WheelDown: button = 65; break;
    // xterm adds 32 for motion, and 3 means no button is held: 35. As no button is named, Move
    // needs the all-motion mode and is refused in drag mode.
    case MouseAction::Move: button = 35; break;
  }
  // A left press at column 5, row 3 is ESC [ < 0 ; 5 ; 3 M; its release ends in m and still names
  // the button.
  if (DecModeOn(1006)) {
    Send("\033[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (release ? "m" : "M"));
  } else {
    // X10: a release names no button.
    const int code = release ? 3 : button;
    std::string report = "\033[M";
    // One byte per value, offset by 32: a right press at column 5, row 3 sends 34, 37, 35. Columns
    // and rows above 223 do not fit in a byte.
    report.push_back(static_cast<char>(32 + code));
    report.push_back(static_cast<char>(32 + col));
    report.push_back(static_cast<char>(32 + row));
    Send(report);
  }
  return true;
}

ScreenCell PtyTerminal::Cell(int col, int row) const {
  VTermScreenCell cell = {};
  const VTermPos pos = {row - 1, col - 1};
  vterm_screen_get_cell(Vs, pos, &cell);
  auto colour = [&](VTermColor c) {
    // Tested first, because a default colour also carries a concrete colour that could match a
    // palette entry.
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
    // Terminal red, 1, becomes PC 4, and bright red, 9, becomes 12; indexes from 16 up give -2.
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx < 16 ? PcFromTerminal(c.indexed.idx) : -2;
    // An RGB colour counts as the palette entry it equals.
    VTermState* state = vterm_obtain_state(Vt);
    for (int i = 0; i < 16; ++i) {
      VTermColor p;
      vterm_state_get_palette_color(state, i, &p);
      vterm_state_convert_color_to_rgb(state, &p);
      if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue) return PcFromTerminal(i);
    }
    return -2;
  };
  // The second half of a wide character (libvterm holds -1 there) reads as a blank in the
  // character's colours, as every emulator of the oracle can tell it.
  if (cell.chars[0] == static_cast<uint32_t>(-1) && col > 1) {
    // The character's own cell is one column to the left, so the recursion ends there. Width 0
    // makes RowText skip this half.
    ScreenCell head = Cell(col - 1, row);
    head.Char = U' ';
    head.Width = 0;
    return head;
  }
  return ScreenCell{cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), colour(cell.fg),
                    colour(cell.bg), cell.attrs.bold != 0, cell.attrs.reverse != 0, cell.width};
}

// A wide character is added once, so the text can hold fewer characters than the row has columns.
// Trailing blanks stay.
std::string PtyTerminal::RowText(int row) const {
  std::string text;
  for (int c = 1; c <= ColCount; ++c) {
    const ScreenCell cell = Cell(c, row);
    if (cell.Width > 0) text += Utf8(cell.Char);
  }
  return text;
}

std::string PtyTerminal::ScreenText() const {
  std::string text;
  for (int r = 1; r <= RowCount; ++r) text += RowText(r) + "\n";
  return text;
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool PtyTerminal::ScreenContains(const std::string& utf8) const {
  for (int r = 1; r <= RowCount; ++r)
    if (RowText(r).find(utf8) != std::string::npos) return true;
  return false;
}

uint64_t PtyTerminal::ScreenDigest() const { return DigestOf(Vs, ColCount, RowCount); }

int PtyTerminal::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(Vt), &pos);
  return pos.col + 1;
}

int PtyTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(Vt), &pos);
  return pos.row + 1;
}

// Scans the whole output on each call. ESC [ ? 1 ; 1006 h sets both 1 and 1006, and a later
// sequence overrides an earlier one.
std::map<int, bool> PtyTerminal::DecModes() const {
  // CSI ? Pn ; Pn ... h (set) or l (reset).
  std::map<int, bool> modes;
  for (size_t i = 0; i + 2 < Raw.size(); ++i) {
    if (Raw[i] != '\033' || Raw[i + 1] != '[' || Raw[i + 2] != '?') continue;
    size_t j = i + 3;
    std::vector<int> params;
    int value = 0;
    bool digits = false;
    for (; j < Raw.size(); ++j) {
      const char ch = Raw[j];
      if (ch >= '0' && ch <= '9') {
        value = value * 10 + (ch - '0');
        digits = true;
      } else if (ch == ';') {
        params.push_back(value);
        value = 0;
        digits = false;
      } else {
        break;
      }
    }
    if (digits) params.push_back(value);
    // Sequences with another final byte are passed over, and one cut off at the end of the output
    // counts once the rest has arrived.
    if (j < Raw.size() && (Raw[j] == 'h' || Raw[j] == 'l'))
      for (int p : params) modes[p] = Raw[j] == 'h';
  }
  return modes;
}

bool PtyTerminal::DecModeOn(int mode) const {
  const std::map<int, bool> modes = DecModes();
  const auto it = modes.find(mode);
  return it != modes.end() && it->second;
}

void PtyTerminal::Resize(int cols, int rows) {
  // What the program wrote so far reaches the terminal before the resize does.
  Pump(0);
  // Logged after the pump, so the position separates output drawn at the old size from what
  // follows.
  ResizeLog.push_back(ResizePoint{Raw.size(), cols, rows});
  ColCount = cols;
  RowCount = rows;
  // The emulator changes size before the kernel tells the program, so the redraw lands on a screen
  // of the new size.
  vterm_set_size(Vt, rows, cols);
  // The kernel sends SIGWINCH to the terminal's foreground process group.
  winsize size = {};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(Master, TIOCSWINSZ, &size);
}

void PtyTerminal::Signal(int sig) {
  if (Program > 0 && Status < 0) kill(Program, sig);
}

void PtyTerminal::HangUp() {
  if (Master >= 0) close(Master);
  // Pump, Send and the destructor test for -1, so a second HangUp does nothing.
  Master = -1;
}

bool PtyTerminal::Stopped() const {
  if (Program <= 0 || Status >= 0) return false;
  FILE* f = std::fopen(("/proc/" + std::to_string(Program) + "/stat").c_str(), "r");
  if (f == nullptr) return false;
  char line[512];
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  // pid (name) state ...: the state follows the last ')'.
  const char* end = got ? std::strrchr(line, ')') : nullptr;
  // T is stopped by a signal, t stopped by a tracer. The name may itself contain brackets or
  // spaces, hence the search from the end.
  return end != nullptr && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

// The parent keeps its slave descriptor open, so the mode can still be read after the program has
// ended.
std::string PtyTerminal::ModeNow() const {
  termios mode;
  if (tcgetattr(Slave, &mode) != 0) return "unreadable: " + std::string(std::strerror(errno));
  return ModeText(mode);
}

long PtyTerminal::PeakResidentKiB() const {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(Program));
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return -1;
  // Stays -1 when no VmHWM line is found, as for a process that has ended but is not yet reaped.
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

// Pumping while waiting keeps the program from blocking on a full terminal buffer and paces the
// loop. A program killed at the limit gives 137.
int PtyTerminal::Finish(int limitMs) {
  const int64_t limit = NowMs() + limitMs;
  while (!Reap(false) && NowMs() < limit) Pump(5);
  if (Status < 0 && Child > 0) {
    if (Program > 0) kill(Program, SIGKILL);
    kill(Child, SIGKILL);
    Reap(true);
  }
  return Status;
}

// Gives one digest per end. Ends should ascend: with 10 bytes and ends 4, 4, 20 it feeds bytes 0
// to 3, then nothing, then 4 to 9. A smaller end repeats the current screen. The size is fixed, so
// resizes are not replayed.
std::vector<uint64_t> ReplayDigests(const std::string& raw, const std::vector<size_t>& ends, int cols, int rows) {
  VTermScreen* screen = nullptr;
  VTerm* vt = NewTerminal(cols, rows, screen);
  vterm_screen_reset(screen, 1);
  std::vector<uint64_t> digests;
  size_t fed = 0;
  for (size_t end : ends) {
    if (end > raw.size()) end = raw.size();
    if (end > fed) vterm_input_write(vt, raw.data() + fed, end - fed);
    fed = end > fed ? end : fed;
    vterm_screen_flush_damage(screen);
    digests.push_back(DigestOf(screen, cols, rows));
  }
  vterm_free(vt);
  return digests;
}
