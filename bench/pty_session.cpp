// The pseudo-terminal under the screen benchmark: forkpty on one side, libvterm on the other.
#include "bench/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void AnswerTerminal(const char* bytes, size_t length, void* user) {
  // Replies to the program's queries (device attributes, cursor position) go back to it.
  SendBytes(*static_cast<PtySession*>(user), std::string(bytes, length));
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool Reap(PtySession& s, bool block) {
  if (s.ExitStatus >= 0) return true;
  int status = 0;
  const pid_t got = waitpid(s.Pid, &status, block ? 0 : WNOHANG);
  if (got != s.Pid) return false;
  s.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// Whether the last setting of DEC private mode 1 (cursor keys) in the output was "set".
bool CursorKeysApplication(const std::string& raw) {
  bool on = false;
  for (size_t i = 0; i + 3 < raw.size(); ++i) {
    if (raw[i] != '\033' || raw[i + 1] != '[' || raw[i + 2] != '?') continue;
    size_t j = i + 3;
    bool mentions = false;
    int value = 0;
    for (; j < raw.size(); ++j) {
      const char ch = raw[j];
      if (ch >= '0' && ch <= '9') {
        value = value * 10 + (ch - '0');
      } else if (ch == ';') {
        mentions = mentions || value == 1;
        value = 0;
      } else {
        break;
      }
    }
    mentions = mentions || value == 1;
    if (mentions && j < raw.size() && (raw[j] == 'h' || raw[j] == 'l')) on = raw[j] == 'h';
  }
  return on;
}

}  // namespace

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool StartSession(PtySession& s, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  s.Vt = vterm_new(SessionRows, SessionCols);
  vterm_set_utf8(s.Vt, 1);
  vterm_output_set_callback(s.Vt, AnswerTerminal, &s);
  s.Vs = vterm_obtain_screen(s.Vt);
  vterm_screen_enable_altscreen(s.Vs, 1);
  vterm_screen_reset(s.Vs, 1);

  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> argp, envp;
  for (std::string& a : args) argp.push_back(a.data());
  argp.push_back(nullptr);
  for (std::string& e : vars) envp.push_back(e.data());
  envp.push_back(nullptr);

  winsize size = {};
  size.ws_col = SessionCols;
  size.ws_row = SessionRows;
  s.StartNs = NowNs();
  s.Pid = forkpty(&s.Master, nullptr, nullptr, &size);
  if (s.Pid < 0) {
    std::fprintf(stderr, "forkpty: %s\n", std::strerror(errno));
    return false;
  }
  if (s.Pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argp[0], argp.data(), envp.data());
    std::fprintf(stderr, "cannot run %s: %s\n", argp[0], std::strerror(errno));
    _exit(127);
  }
  fcntl(s.Master, F_SETFL, fcntl(s.Master, F_GETFL) | O_NONBLOCK);
  return true;
}

bool PumpOutput(PtySession& s, int waitMs) {
  pollfd out = {s.Master, POLLIN, 0};
  if (poll(&out, 1, waitMs) <= 0 || !(out.revents & POLLIN)) {
    // A closed slave shows as POLLHUP; the program has ended.
    if (out.revents & (POLLHUP | POLLERR)) Reap(s, false);
    return false;
  }
  bool any = false;
  for (;;) {
    char buffer[65536];
    const ssize_t n = read(s.Master, buffer, sizeof buffer);
    if (n <= 0) break;
    s.LastOutputNs = NowNs();
    s.Raw.append(buffer, static_cast<size_t>(n));
    vterm_input_write(s.Vt, buffer, static_cast<size_t>(n));
    vterm_screen_flush_damage(s.Vs);
    any = true;
    if (s.OnOutput) s.OnOutput(s);
  }
  return any;
}

bool WaitQuiet(PtySession& s, int quietMs, int limitMs) {
  const int64_t limit = NowNs() + int64_t(limitMs) * 1000000;
  int64_t quietFrom = NowNs();
  for (;;) {
    if (PumpOutput(s, 1)) quietFrom = NowNs();
    const int64_t now = NowNs();
    if (now - quietFrom >= int64_t(quietMs) * 1000000) return true;
    if (now >= limit || Reap(s, false)) return false;
  }
}

bool WaitFor(PtySession& s, const std::function<bool()>& done, int quietMs, int limitMs) {
  const int64_t limit = NowNs() + int64_t(limitMs) * 1000000;
  while (!done()) {
    PumpOutput(s, 1);
    if (NowNs() >= limit || Reap(s, false)) return done();
  }
  const int64_t left = (limit - NowNs()) / 1000000;
  return WaitQuiet(s, quietMs, left > quietMs ? static_cast<int>(left) : quietMs);
}

void SendBytes(PtySession& s, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(s.Master, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      pollfd in = {s.Master, POLLOUT, 0};
      poll(&in, 1, 10);
    }
  }
}

std::string CursorKey(const PtySession& s, char final) {
  return std::string(CursorKeysApplication(s.Raw) ? "\033O" : "\033[") + final;
}

std::string RowText(const PtySession& s, int row) {
  std::string text;
  for (int c = 0; c < SessionCols; ++c) {
    VTermScreenCell cell = {};
    vterm_screen_get_cell(s.Vs, VTermPos{row - 1, c}, &cell);
    AppendUtf8(text, cell.chars[0] == 0 ? ' ' : cell.chars[0]);
  }
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

namespace {

uint64_t DigestOf(VTermScreen* screen) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (int r = 0; r < SessionRows; ++r)
    for (int c = 0; c < SessionCols; ++c) {
      VTermScreenCell cell = {};
      vterm_screen_get_cell(screen, VTermPos{r, c}, &cell);
      mix(cell.chars[0]);
      mix(uint64_t(cell.fg.type) << 32 | uint64_t(cell.fg.rgb.red) << 16 | cell.fg.rgb.green << 8 | cell.fg.rgb.blue);
      mix(uint64_t(cell.bg.type) << 32 | uint64_t(cell.bg.rgb.red) << 16 | cell.bg.rgb.green << 8 | cell.bg.rgb.blue);
      mix(uint64_t(cell.attrs.bold) << 1 | cell.attrs.reverse);
    }
  return h;
}

}  // namespace

uint64_t ScreenDigest(const PtySession& s) { return DigestOf(s.Vs); }

std::vector<uint64_t> ReplayDigests(const std::string& raw, const std::vector<size_t>& ends) {
  VTerm* vt = vterm_new(SessionRows, SessionCols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  std::vector<uint64_t> digests;
  size_t fed = 0;
  for (size_t end : ends) {
    if (end > raw.size()) end = raw.size();
    if (end > fed) vterm_input_write(vt, raw.data() + fed, end - fed);
    fed = end > fed ? end : fed;
    vterm_screen_flush_damage(screen);
    digests.push_back(DigestOf(screen));
  }
  vterm_free(vt);
  return digests;
}

std::string ScreenDump(const PtySession& s) {
  std::string text;
  for (int r = 1; r <= SessionRows; ++r) text += "  |" + RowText(s, r) + "\n";
  return text;
}

long PeakResidentKiB(const PtySession& s) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(s.Pid));
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  std::fclose(f);
  return kib;
}

int EndSession(PtySession& s, int limitMs) {
  const int64_t limit = NowNs() + int64_t(limitMs) * 1000000;
  while (!Reap(s, false) && NowNs() < limit) PumpOutput(s, 5);
  if (s.ExitStatus < 0) {
    kill(s.Pid, SIGKILL);
    Reap(s, true);
  }
  if (s.Master >= 0) close(s.Master);
  if (s.Vt != nullptr) vterm_free(s.Vt);
  s.Master = -1;
  s.Vt = nullptr;
  s.Vs = nullptr;
  return s.ExitStatus;
}
