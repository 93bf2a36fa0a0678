// The pseudo-terminal harness: a program on the slave side, libvterm on the master side.
#include "tests/e2e/pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/support/utf8.h"
#include "tests/support/vterm_compat.h"

namespace {

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The terminal's colour numbers count red, green, yellow, blue; the PC's blue, green, cyan,
// red: bits 0 and 2 trade places, both ways.
int PcFromTerminal(int index) { return (index & 0x0A) | ((index & 1) << 2) | ((index & 4) >> 2); }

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

int OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_TITLE || prop == VTERM_PROP_ICONNAME) {
    const VTermStringPiece piece = StringPiece(*value);
    static_cast<PtyProgram*>(user)->OnTitle(piece.Text.data(), piece.Text.size(), piece.First, piece.Last);
    return 1;
  }
  static_cast<PtyProgram*>(user)->OnTermProp(prop, prop == VTERM_PROP_MOUSE ? value->number : value->boolean);
  return 1;
}

void OnOutput(const char* bytes, size_t length, void* user) {
  static_cast<PtyProgram*>(user)->OnTermOutput(bytes, length);
}

// Newer libvterm releases add callbacks at the end: the ones not named stay null.
const VTermScreenCallbacks ScreenCallbacks = [] {
  VTermScreenCallbacks callbacks = {};
  callbacks.settermprop = OnSetTermProp;
  return callbacks;
}();

}  // namespace

std::string PatternProgram() { return FOLIO_PATTERN_PROGRAM; }

PtyProgram::PtyProgram() = default;

PtyProgram::~PtyProgram() {
  if (Child > 0 && ExitStatus < 0) {
    if (Program > 0) kill(Program, SIGKILL);
    kill(Child, SIGKILL);
    Reap(true);
  }
  if (Master >= 0) close(Master);
  if (Slave >= 0) close(Slave);
  if (Vt != nullptr) vterm_free(Vt);
}

bool PtyProgram::Start(const std::string& path, const PtyOptions& options) {
  ColCount = options.Cols;
  RowCount = options.Rows;
  winsize size = {};
  size.ws_col = static_cast<unsigned short>(options.Cols);
  size.ws_row = static_cast<unsigned short>(options.Rows);
  if (openpty(&Master, &Slave, nullptr, nullptr, &size) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return false;
  }
  termios mode;
  tcgetattr(Slave, &mode);
  StartMode = ModeText(mode);

  Vt = vterm_new(options.Rows, options.Cols);
  vterm_set_utf8(Vt, 1);
  vterm_output_set_callback(Vt, OnOutput, this);
  Vs = vterm_obtain_screen(Vt);
  vterm_screen_enable_altscreen(Vs, 1);
  vterm_screen_set_callbacks(Vs, &ScreenCallbacks, this);
  vterm_screen_reset(Vs, 1);

  // A pseudo-terminal has no console mouse server: under TERM=linux ncurses would look for
  // one (gpm) first, and leak a few bytes when it finds none, which the sanitizers report.
  std::vector<std::string> env = {"TERM=" + options.Term, "LC_ALL=" + options.Locale, "LANG=" + options.Locale,
                                  "NCURSES_GPM_TERMS="};
  for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = getenv(keep)) env.push_back(std::string(keep) + "=" + value);
  for (const std::string& e : options.Env) env.push_back(e);
  std::vector<std::string> args = {path};
  for (const std::string& a : options.Args) args.push_back(a);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The program runs in a process group of its own under a small stand-in for a shell, the
  // session leader, which waits for it and ends with its status. So the program's group is
  // the terminal's foreground group and not orphaned: Ctrl-Z really stops it.
  int pidPipe[2];
  if (pipe(pidPipe) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return false;
  }
  Child = fork();
  if (Child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return false;
  }
  if (Child == 0) {
    close(pidPipe[0]);
    setsid();
    ioctl(Slave, TIOCSCTTY, 0);
    dup2(Slave, 0);
    dup2(Slave, 1);
    dup2(Slave, 2);
    if (Slave > 2) close(Slave);
    close(Master);
    // The test's own signal mask and handlers must not reach the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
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
      execve(argv[0], argv.data(), envp.data());
      std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
      _exit(127);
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
  close(pidPipe[1]);
  if (read(pidPipe[0], &Program, sizeof Program) != sizeof Program) {
    close(pidPipe[0]);
    ADD_FAILURE() << "the program did not start";
    return false;
  }
  close(pidPipe[0]);
  fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
  return true;
}

void PtyProgram::OnTermProp(int prop, int value) {
  if (prop == VTERM_PROP_CURSORVISIBLE) CursorShown = value != 0;
  if (prop == VTERM_PROP_ALTSCREEN) AltScreenOn = value != 0;
  if (prop == VTERM_PROP_MOUSE) MouseTracking = value;
}

void PtyProgram::OnTermOutput(const char* bytes, size_t length) {
  Replied.append(bytes, length);
  Send(std::string(bytes, length));
}

void PtyProgram::OnTitle(const char* bytes, size_t length, bool first, bool last) {
  if (first) TitleGathered.clear();
  TitleGathered.append(bytes, length);
  if (!last) return;
  TitleText = TitleGathered;
  ++TitleCount;
}

void PtyProgram::Send(const std::string& bytes) {
  size_t done = 0;
  const int64_t deadline = NowMs() + DefaultWaitMs;
  while (done < bytes.size() && NowMs() < deadline) {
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

void PtyProgram::Pump(int waitMs) {
  if (Master < 0) {
    poll(nullptr, 0, waitMs);
    return;
  }
  pollfd out = {Master, POLLIN, 0};
  int timeout = waitMs;
  while (poll(&out, 1, timeout) > 0) {
    char buffer[4096];
    const ssize_t n = read(Master, buffer, sizeof buffer);
    if (n <= 0) break;
    Raw.append(buffer, static_cast<size_t>(n));
    vterm_input_write(Vt, buffer, static_cast<size_t>(n));
    timeout = 0;
  }
  vterm_screen_flush_damage(Vs);
}

bool PtyProgram::Reap(bool block) {
  if (ExitStatus >= 0) return true;
  int status = 0;
  const pid_t got = waitpid(Child, &status, block ? 0 : WNOHANG);
  if (got != Child) return false;
  ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

bool PtyProgram::Running() { return !Reap(false); }

std::string PtyProgram::KeyBytes(TermKey key) const {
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

void PtyProgram::SendKey(TermKey key) { Send(KeyBytes(key)); }

void PtyProgram::SendAlt(char ch) { Send(std::string("\033") + ch); }

bool PtyProgram::SendMouse(MouseAction action, int col, int row) {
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
    case MouseAction::Move: button = 35; break;
  }
  if (DecModeOn(1006)) {
    Send("\033[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (release ? "m" : "M"));
  } else {
    // X10: a release names no button.
    const int code = release ? 3 : button;
    std::string report = "\033[M";
    report.push_back(static_cast<char>(32 + code));
    report.push_back(static_cast<char>(32 + col));
    report.push_back(static_cast<char>(32 + row));
    Send(report);
  }
  return true;
}

bool PtyProgram::WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    Pump(10);
    if (done()) return true;
    const bool ended = !Running();
    if (ended) Pump(20);
    if (ended && done()) return true;
    if (ended || NowMs() >= deadline) {
      ADD_FAILURE() << "waited in vain for " << what
                    << (ended ? " (the program ended with status " + std::to_string(ExitStatus) + ")" : "")
                    << "; the screen shows:\n"
                    << ScreenText();
      return false;
    }
  }
}

bool PtyProgram::WaitForText(const std::string& utf8, int timeoutMs) {
  return WaitUntil([&] { return ScreenContains(utf8); }, "\"" + utf8 + "\" on the screen", timeoutMs);
}

bool PtyProgram::WaitForRowText(int row, const std::string& utf8, int timeoutMs) {
  return WaitUntil([&] { return RowText(row).find(utf8) != std::string::npos; },
                   "\"" + utf8 + "\" on row " + std::to_string(row), timeoutMs);
}

void PtyProgram::Settle(int ms) {
  const int64_t deadline = NowMs() + ms;
  while (NowMs() < deadline) Pump(5);
}

ScreenCell PtyProgram::Cell(int col, int row) const {
  VTermScreenCell cell = {};
  const VTermPos pos = {row - 1, col - 1};
  vterm_screen_get_cell(Vs, pos, &cell);
  auto colour = [&](VTermColor c) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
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
  return ScreenCell{cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), colour(cell.fg),
                    colour(cell.bg), cell.attrs.bold != 0, cell.attrs.reverse != 0, cell.width};
}

std::string PtyProgram::RowText(int row) const {
  std::string text;
  for (int c = 1; c <= ColCount; ++c) text += Utf8(Cell(c, row).Char);
  return text;
}

std::string PtyProgram::ScreenText() const {
  std::string text;
  for (int r = 1; r <= RowCount; ++r) text += RowText(r) + "\n";
  return text;
}

bool PtyProgram::ScreenContains(const std::string& utf8) const {
  for (int r = 1; r <= RowCount; ++r)
    if (RowText(r).find(utf8) != std::string::npos) return true;
  return false;
}

int PtyProgram::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(Vt), &pos);
  return pos.col + 1;
}

int PtyProgram::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(Vt), &pos);
  return pos.row + 1;
}

std::map<int, bool> PtyProgram::DecModes() const {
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
    if (j < Raw.size() && (Raw[j] == 'h' || Raw[j] == 'l'))
      for (int p : params) modes[p] = Raw[j] == 'h';
  }
  return modes;
}

bool PtyProgram::DecModeOn(int mode) const {
  const std::map<int, bool> modes = DecModes();
  const auto it = modes.find(mode);
  return it != modes.end() && it->second;
}

void PtyProgram::Resize(int cols, int rows) {
  ColCount = cols;
  RowCount = rows;
  vterm_set_size(Vt, rows, cols);
  // The kernel sends SIGWINCH to the terminal's foreground process group.
  winsize size = {};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(Master, TIOCSWINSZ, &size);
}

void PtyProgram::Signal(int sig) {
  if (Program > 0 && ExitStatus < 0) kill(Program, sig);
}

void PtyProgram::HangUp() {
  if (Master >= 0) close(Master);
  Master = -1;
}

bool PtyProgram::Stopped() const {
  if (Program <= 0 || ExitStatus >= 0) return false;
  FILE* f = std::fopen(("/proc/" + std::to_string(Program) + "/stat").c_str(), "r");
  if (f == nullptr) return false;
  char line[512];
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  // pid (name) state ...: the state follows the last ')'.
  const char* end = got ? std::strrchr(line, ')') : nullptr;
  return end != nullptr && end[1] == ' ' && (end[2] == 'T' || end[2] == 't');
}

int PtyProgram::WaitExit(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  while (!Reap(false)) {
    Pump(10);
    if (NowMs() >= deadline) {
      ADD_FAILURE() << "the program did not end; the screen shows:\n" << ScreenText();
      return -1;
    }
  }
  // What the program wrote last is still in the terminal's buffer.
  Pump(20);
  return ExitStatus;
}

std::string PtyProgram::ModeNow() const {
  termios mode;
  if (tcgetattr(Slave, &mode) != 0) return "unreadable: " + std::string(std::strerror(errno));
  return ModeText(mode);
}
