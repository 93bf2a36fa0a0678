// pyte and VTE behind the seam: tests/support/emulator_helper.py in a process of its own,
// spoken to over two pipes, one request a line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/emulator_kinds.h"
#include "tests/support/pty_terminal.h"

// Runs a terminal emulator in a Python child process and makes its screen readable to a test.
// Output fed to the emulator is only queued; a resize or a dump of the cells sends the queue and
// then waits for the answer, so a failure to deliver fed bytes shows up in that later call. What
// the child writes collects in one buffer, from which lines and counted blocks are taken in order.
// The "vte" kind also needs an X display, so one Xvfb server is started on first need, shared by
// later screens and stopped when the process exits.
extern char** environ;

namespace {

constexpr const char* Python = "/usr/bin/python3";
// Answers take a moment (a dump, VTE drawing); anything near this is a hung helper.
constexpr int AnswerLimitMs = 20000;

class HelperScreen : public EmulatorScreen {
 public:
  ~HelperScreen() override {
    if (ToHelper >= 0) close(ToHelper);
    if (FromHelper >= 0) close(FromHelper);
    // The wait lasts up to 200 times 5 ms, about a second.
    if (Helper > 0) {
      // Closing its input ends it; a helper that does not go is killed.
      int status = 0;
      for (int i = 0; i < 200 && waitpid(Helper, &status, WNOHANG) == 0; ++i) usleep(5000);
      // If the loop has already reaped the child, this call returns -1, not 0, so no signal goes
      // to a pid that may by now belong to another process.
      if (waitpid(Helper, &status, WNOHANG) == 0) {
        kill(Helper, SIGKILL);
        waitpid(Helper, &status, 0);
      }
    }
  }

  // Returns true only after the helper has reported "ready". On failure whyNot holds the reason,
  // and whatever was opened by then is left in the members for the destructor to release.
  bool Start(const char* kind, int cols, int rows, bool utf8, const std::string& display, std::string& whyNot) {
    ColCount = cols;
    RowCount = rows;
    if (access(Python, X_OK) != 0) {
      whyNot = std::string(Python) + " is missing";
      return false;
    }
    // Requests go over a socket, which can be written with no SIGPIPE when the helper is gone.
    int in[2], out[2];
    // Close-on-exec keeps these descriptors out of other children. A second helper holding a copy
    // of in[1] would stop this one from seeing the end of its input.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      whyNot = std::string("pipe: ") + std::strerror(errno);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made as 0 and 1 don't carry the close-on-exec flag, so they are the ends the
    // helper keeps.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> env;
    // DISPLAY is replaced by the caller's choice or left unset, and the PYTHON settings of the
    // calling environment don't reach the helper.
    for (char** e = environ; *e != nullptr; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "PYTHON", 6) != 0) env.push_back(*e);
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    // GTK wants no session bus or accessibility bus of a desktop.
    env.push_back("NO_AT_BRIDGE=1");
    env.push_back("GDK_BACKEND=x11");
    std::vector<char*> envp;
    // Pointers are taken only once env is complete, since a later push_back could move the strings
    // they point to.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string script = FOLIO_EMULATOR_HELPER, k = kind, c = std::to_string(cols), r = std::to_string(rows),
                u = utf8 ? "1" : "0";
    char* argv[] = {const_cast<char*>(Python), script.data(), k.data(), c.data(), r.data(), u.data(), nullptr};
    const int spawned = posix_spawn(&Helper, Python, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends; while it held out[1], a read would never report that
    // the helper had ended.
    close(in[0]);
    close(out[1]);
    ToHelper = in[1];
    FromHelper = out[0];
    // posix_spawn returns the error number itself. The pid is unspecified after a failure, so it
    // is reset before the destructor can wait on it.
    if (spawned != 0) {
      Helper = -1;
      whyNot = std::string("cannot start ") + Python + ": " + std::strerror(spawned);
      return false;
    }
    std::string line;
    if (!ReadLine(line, whyNot)) return false;
    if (line != "ready") {
      whyNot = line.rfind("unavailable ", 0) == 0 ? line.substr(12) : "the helper said: " + line;
      return false;
    }
    return true;
  }

  void Feed(const std::string& bytes) override {
    if (bytes.empty()) return;
    // The length goes ahead of the bytes, so they may contain newlines: "hi\n" is queued as "F 3",
    // a newline, then those three bytes.
    Pending += "F " + std::to_string(bytes.size()) + "\n";
    Pending += bytes;
  }

  bool Resize(int cols, int rows, std::string& error) override {
    Pending += "R " + std::to_string(cols) + " " + std::to_string(rows) + "\n";
    std::string line;
    if (!Flush(error) || !ReadLine(line, error)) return false;
    if (line != "ok") {
      error = "resize: " + line;
      return false;
    }
    // The size changes only after the helper's "ok", because ReadCells checks its cell count
    // against it.
    ColCount = cols;
    RowCount = rows;
    return true;
  }

  bool ReadCells(std::vector<EmulatorCell>& cells, std::string& error) override {
    Pending += "D\n";
    std::string line;
    if (!Flush(error) || !ReadLine(line, error)) return false;
    if (line.rfind("cells ", 0) != 0) {
      error = "dump: " + line;
      return false;
    }
    // The header gives the size of the dump in bytes, not in cells.
    const size_t size = std::stoul(line.substr(6));
    std::string text;
    if (!ReadBytes(text, size, error)) return false;
    cells.clear();
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
      char* next = nullptr;
      // Each cell is a line of code, foreground, background and flags: "65 7 0 b" gives character
      // 65, colours 7 and 0, bold. A 'u' flag clears known.
      const unsigned long code = std::strtoul(p, &next, 10);
      const long fg = std::strtol(next, &next, 10);
      const long bg = std::strtol(next, &next, 10);
      while (next < end && *next == ' ') ++next;
      bool bold = false, reverse = false, known = true;
      while (next < end && *next != '\n') {
        bold = bold || *next == 'b';
        reverse = reverse || *next == 'r';
        known = known && *next != 'u';
        ++next;
      }
      cells.push_back(EmulatorCell{static_cast<char32_t>(code), static_cast<int>(fg), static_cast<int>(bg), bold,
                                   reverse, known});
      p = next + 1;
    }
    // The cells carry no positions, so the count must match the grid exactly: 80 by 25 needs 2000.
    if (cells.size() != static_cast<size_t>(ColCount) * RowCount) {
      error = "the dump held " + std::to_string(cells.size()) + " cells, not " +
              std::to_string(ColCount * RowCount);
      return false;
    }
    return true;
  }

 private:
  bool Flush(std::string& error) {
    size_t done = 0;
    // send may take only part of the queue, so the loop goes on from done.
    while (done < Pending.size()) {
      const ssize_t n = send(ToHelper, Pending.data() + done, Pending.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = std::string("writing to the helper: ") + std::strerror(errno);
        return false;
      }
      done += static_cast<size_t>(n);
    }
    Pending.clear();
    return true;
  }

  // Appends at least one byte to Got or fails. The time limit applies to each call, not to a whole
  // answer.
  bool Fill(std::string& error) {
    pollfd p = {FromHelper, POLLIN, 0};
    const int64_t deadline = NowMs() + AnswerLimitMs;
    for (;;) {
      const int64_t left = deadline - NowMs();
      if (left <= 0) {
        error = "the helper did not answer within " + std::to_string(AnswerLimitMs) + " ms";
        return false;
      }
      const int ready = poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      // A time-out isn't reported here; the next pass finds no time left and sets the error.
      if (ready <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(FromHelper, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = "the helper ended";
        return false;
      }
      Got.append(buffer, static_cast<size_t>(n));
      return true;
    }
  }

  bool ReadLine(std::string& line, std::string& error) {
    size_t at;
    while ((at = Got.find('\n')) == std::string::npos)
      if (!Fill(error)) return false;
    line = Got.substr(0, at);
    // Bytes after the newline stay in Got, where ReadBytes finds the start of a dump that arrived
    // with its header.
    Got.erase(0, at + 1);
    return true;
  }

  bool ReadBytes(std::string& bytes, size_t size, std::string& error) {
    while (Got.size() < size)
      if (!Fill(error)) return false;
    bytes = Got.substr(0, size);
    Got.erase(0, size);
    return true;
  }

  pid_t Helper = -1;
  int ToHelper = -1, FromHelper = -1;
  // Pending holds requests not yet sent, Got bytes received but not yet consumed.
  std::string Pending, Got;
};

pid_t XvfbPid = -1;

// Resetting the pid makes a second call harmless: after a failed start the exit handler runs this
// again.
void StopXvfb() {
  if (XvfbPid > 0) {
    kill(XvfbPid, SIGTERM);
    waitpid(XvfbPid, nullptr, 0);
    XvfbPid = -1;
  }
}

}  // namespace

// Returns a display name, or an empty string with the reason in whyNot. The first outcome is kept,
// failure included, so a server that didn't start isn't tried again.
std::string TestDisplay(std::string& whyNot) {
  static std::string display, reason;
  static bool tried = false;
  if (tried) {
    whyNot = reason;
    return display;
  }
  tried = true;
  const char* xvfb = "/usr/bin/Xvfb";
  if (access(xvfb, X_OK) != 0) {
    whyNot = reason = std::string(xvfb) + " is missing (the package xvfb)";
    return "";
  }
  int fds[2];
  // A plain pipe, without close-on-exec, since Xvfb must inherit fds[1] under the very number it
  // is given as an argument.
  if (pipe(fds) != 0) {
    whyNot = reason = std::string("pipe: ") + std::strerror(errno);
    return "";
  }
  // The display's number comes back on the pipe once the server takes connections.
  std::string fd = std::to_string(fds[1]);
  char* argv[] = {const_cast<char*>(xvfb), const_cast<char*>("-displayfd"), fd.data(),
                  const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), const_cast<char*>("-screen"),
                  const_cast<char*>("0"), const_cast<char*>("1024x768x24"), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawn(&XvfbPid, xvfb, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a server that dies early ends the read below at once
  // instead of using up the 15 seconds.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    XvfbPid = -1;
    whyNot = reason = std::string("cannot start Xvfb: ") + std::strerror(spawned);
    return "";
  }
  std::atexit(StopXvfb);
  std::string number;
  pollfd p = {fds[0], POLLIN, 0};
  const int64_t deadline = NowMs() + 15000;
  // Digits may arrive in pieces, so only the newline proves the number complete: "99" and a
  // newline become ":99".
  while (number.find('\n') == std::string::npos && NowMs() < deadline) {
    if (poll(&p, 1, 100) <= 0) continue;
    char c[16];
    const ssize_t n = read(fds[0], c, sizeof c);
    if (n <= 0) break;
    number.append(c, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    StopXvfb();
    whyNot = reason = "Xvfb gave no display number";
    return "";
  }
  display = ":" + number.substr(0, number.find('\n'));
  return display;
}

std::unique_ptr<EmulatorScreen> OpenHelperEmulator(const char* kind, int cols, int rows, bool utf8,
                                                   std::string& whyNot) {
  std::string display;
  if (std::strcmp(kind, "vte") == 0) {
    display = TestDisplay(whyNot);
    if (display.empty()) return nullptr;
  }
  auto screen = std::make_unique<HelperScreen>();
  // Returning null destroys the screen, whose destructor closes the pipes and ends a helper that
  // had started.
  if (!screen->Start(kind, cols, rows, utf8, display, whyNot)) return nullptr;
  return screen;
}
