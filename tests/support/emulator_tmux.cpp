// tmux behind the seam: a server of its own (its own socket, no configuration) with one pane
// that copies a FIFO's bytes to its terminal unchanged, and one client attached in a
// pseudo-terminal. The cells are read off what tmux draws for that client, which is what a
// person in tmux sees: tmux's capture-pane leaves out the cells that an erase filled with a
// background colour.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/support/emulator_kinds.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

constexpr int SyncLimitMs = 15000;

std::string FindTmux() {
  for (const char* path : {"/usr/bin/tmux", "/usr/local/bin/tmux", "/bin/tmux"})
    if (access(path, X_OK) == 0) return path;
  return "";
}

std::vector<std::string> TmuxEnvironment() {
  std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "LANG=C.UTF-8"};
  if (const char* path = getenv("PATH")) env.push_back(std::string("PATH=") + path);
  if (const char* home = getenv("HOME")) env.push_back(std::string("HOME=") + home);
  return env;
}

// Runs tmux with these words to its end; its exit status, or -1.
int RunTmux(const std::string& tmux, const std::vector<std::string>& words) {
  std::vector<std::string> args = {tmux};
  args.insert(args.end(), words.begin(), words.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = TmuxEnvironment();
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, tmux.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TmuxScreen : public EmulatorScreen {
 public:
  ~TmuxScreen() override {
    if (Fifo >= 0) close(Fifo);
    if (!Socket.empty()) RunTmux(Tmux, {"-S", Socket, "kill-server"});
  }

  bool Start(int cols, int rows, std::string& whyNot) {
    ColCount = cols;
    RowCount = rows;
    Tmux = FindTmux();
    if (Tmux.empty()) {
      whyNot = "tmux is missing (the package tmux)";
      return false;
    }
    const std::string fifo = Dir / "in";
    if (mkfifo(fifo.c_str(), 0600) != 0) {
      whyNot = std::string("mkfifo: ") + std::strerror(errno);
      return false;
    }
    Socket = Dir / "socket";
    // The pane's terminal passes every byte through as it came (raw, no echo); cat holds the
    // FIFO open for writing too, so that it never reads an end.
    const std::string relay = "stty raw -echo; exec cat 0<>'" + fifo + "'";
    if (RunTmux(Tmux, {"-u", "-S", Socket, "-f", "/dev/null", "new-session", "-d", "-x", std::to_string(cols), "-y",
                       std::to_string(rows), relay}) != 0) {
      whyNot = "tmux did not start a session";
      Socket.clear();
      return false;
    }
    // The client's title tells how far tmux has got: the pane's title (set after each piece of
    // bytes) and its size.
    for (const std::vector<std::string>& option :
         {std::vector<std::string>{"status", "off"}, {"set-titles", "on"},
          {"set-titles-string", "#{pane_title}|#{pane_width}x#{pane_height}"}, {"escape-time", "0"}}) {
      std::vector<std::string> words = {"-S", Socket, "set", "-g"};
      words.insert(words.end(), option.begin(), option.end());
      if (RunTmux(Tmux, words) != 0) {
        whyNot = "tmux refused the option " + option[0];
        return false;
      }
    }
    // The pane's relay opens the FIFO once its shell has started, which on a loaded machine
    // can come after this: until then there is no reader and the open says ENXIO.
    const int64_t openBy = NowMs() + SyncLimitMs;
    while ((Fifo = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO && NowMs() < openBy)
      usleep(5000);
    if (Fifo < 0) {
      whyNot = std::string("opening the pane's FIFO: ") + std::strerror(errno);
      return false;
    }
    std::string error;
    if (!Glass.Launch({Tmux, "-u", "-S", Socket, "attach"}, TmuxEnvironment(), cols, rows, false, error)) {
      whyNot = "the tmux client did not start: " + error;
      return false;
    }
    return Sync(whyNot);
  }

  void Feed(const std::string& bytes) override { Pending += bytes; }

  bool Resize(int cols, int rows, std::string& error) override {
    if (!Sync(error)) return false;
    Glass.Resize(cols, rows);
    ColCount = cols;
    RowCount = rows;
    return Sync(error);
  }

  bool ReadCells(std::vector<EmulatorCell>& cells, std::string& error) override {
    if (!Sync(error)) return false;
    cells.clear();
    for (int r = 1; r <= RowCount; ++r)
      for (int c = 1; c <= ColCount; ++c) {
        const ScreenCell s = Glass.Cell(c, r);
        cells.push_back(EmulatorCell{s.Char, s.Fg, s.Bg, s.Bold, s.Reverse});
      }
    return true;
  }

 private:
  // Sends what is pending and a title with the next count, then waits until the client shows
  // that title at the pane's size: tmux handles a pane's output in order and redraws the
  // client before it retitles it.
  bool Sync(std::string& error) {
    ++Count;
    const std::string mark = "sync " + std::to_string(Count);
    Pending += "\033]2;" + mark + "\007";
    const std::string want = mark + "|" + std::to_string(ColCount) + "x" + std::to_string(RowCount);
    const int64_t deadline = NowMs() + SyncLimitMs;
    size_t done = 0;
    while (NowMs() < deadline) {
      if (done < Pending.size()) {
        const ssize_t n = write(Fifo, Pending.data() + done, Pending.size() - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      }
      Glass.Pump(done < Pending.size() ? 0 : 5);
      // (libvterm 0.3 has been seen to hand a title split across reads over with a piece
      // repeated after it: what counts is that the title begins as asked.)
      if (done == Pending.size() && Glass.Title().rfind(want, 0) == 0) {
        Pending.clear();
        return true;
      }
      if (!Glass.Running()) {
        error = "the tmux client ended";
        return false;
      }
    }
    error = "tmux did not show \"" + want + "\" within " + std::to_string(SyncLimitMs) + " ms (its title: \"" +
            Glass.Title() + "\")";
    Pending.clear();
    return false;
  }

  TempDir Dir;
  std::string Tmux, Socket, Pending;
  int Fifo = -1;
  int Count = 0;
  PtyTerminal Glass;
};

}  // namespace

std::unique_ptr<EmulatorScreen> OpenTmux(int cols, int rows, bool, std::string& whyNot) {
  auto screen = std::make_unique<TmuxScreen>();
  if (!screen->Start(cols, rows, whyNot)) return nullptr;
  return screen;
}
