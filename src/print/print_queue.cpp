// Print queues through lp and lpstat: each started with posix_spawnp and no shell, its
// answer read from a pipe, within a time limit.
#include "print/print_queue.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "sys/write_all.h"
#include "text/glyphs.h"
#include "text/list.h"
#include "text/utf8.h"

extern char** environ;

namespace {

// What a client said and how it ended.
struct ClientRun {
  bool Started = false;
  bool TimedOut = false;  // ended here after its time ran out
  int ExitStatus = -1;
  Text Output;  // standard output and standard error together
};

// The environment of the clients: the user's, in the C locale, so that their answers read
// the same everywhere.
List<char*> ClientEnvironment(List<Text>& keep) {
  keep.clear();
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (strncmp(*e, "LC_ALL=", 7) != 0 && strncmp(*e, "LANG=", 5) != 0 && strncmp(*e, "LANGUAGE=", 9) != 0)
      keep.push_back(*e);
  keep.push_back("LC_ALL=C");
  List<char*> env;
  for (Text& s : keep) env.push_back(s.data());
  env.push_back(nullptr);
  return env;
}

// How long a client may take: lpstat to answer, lp to take the next part of its job and to
// finish once the job is all in. A print service that does not answer in this time is not
// going to.
constexpr int AnswerSeconds = 5;
// One wait of the loop below: how soon a signal that would end the reader is seen.
constexpr int SliceMs = 50;

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The signals that end the reader: while a client runs they are held, so that the client's
// process group can be ended before the reader goes.
sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  static const int ending[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR};
  for (const int sig : ending) sigaddset(&set, sig);
  return set;
}

bool EndingSignalPending(const sigset_t& ending) {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sigismember(&ending, sig) == 1 && sigismember(&pending, sig) == 1) return true;
  return false;
}

// Ends the client's process group (the client and anything it left behind) and reaps the
// client.
void EndClientGroup(pid_t pid, bool& reaped, int& status) {
  kill(-pid, SIGKILL);
  if (!reaped) {
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped = true;
  }
}

// Runs a client found on PATH with these words, the input on its standard input. The child
// starts with every signal at its default and none blocked (whatever the reader ignores or
// holds), in a process group of its own, which is ended when the client is done, when its
// time runs out, or when a signal ends the reader meanwhile.
ClientRun RunClient(List<Text> words, const Text& input) {
  ClientRun run;
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return run;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return run;
  }
  // The reader's ends never block: a client that writes while it reads is read meanwhile.
  if (fcntl(in[1], F_SETFL, O_NONBLOCK) != 0 || fcntl(out[0], F_SETFL, O_NONBLOCK) != 0) {
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  List<char*> argv;
  for (Text& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  List<Text> keep;
  List<char*> env = ClientEnvironment(keep);
  const sigset_t ending = EndingSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &ending, &before);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return run;
  }
  run.Started = true;
  size_t written = 0;
  bool inputOpen = true, outputOpen = true, reaped = false;
  int status = 0;
  auto closeInput = [&] {
    if (inputOpen) close(in[1]);
    inputOpen = false;
  };
  if (input.empty()) closeInput();
  // The time runs from the start, again from each part of the job the client takes, and
  // once more from the moment the job is all in.
  int64_t deadline = NowMs() + AnswerSeconds * 1000;
  while (outputOpen || !reaped) {
    if (EndingSignalPending(ending)) break;
    if (deadline >= 0 && NowMs() >= deadline) {
      run.TimedOut = true;
      break;
    }
    pollfd fds[2] = {{outputOpen ? out[0] : -1, POLLIN, 0}, {inputOpen ? in[1] : -1, POLLOUT, 0}};
    if (poll(fds, 2, SliceMs) < 0 && errno != EINTR) break;
    if (inputOpen && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) {
        written += static_cast<size_t>(n);
        deadline = NowMs() + AnswerSeconds * 1000;
      }
      if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) {
        closeInput();
        deadline = NowMs() + AnswerSeconds * 1000;
      }
    }
    if (outputOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n > 0) run.Output.append(buffer, static_cast<size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) outputOpen = false;
    }
    if (!reaped && waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
      // What it wrote before it ended is read; a child it left holding the pipe is not
      // waited for.
      char buffer[4096];
      ssize_t n;
      while (outputOpen && (n = read(out[0], buffer, sizeof buffer)) > 0) run.Output.append(buffer, static_cast<size_t>(n));
      outputOpen = false;
    }
  }
  closeInput();
  close(out[0]);
  EndClientGroup(pid, reaped, status);
  // A signal that came meanwhile ends the reader now, the client's group already gone.
  sigprocmask(SIG_SETMASK, &before, nullptr);
  run.ExitStatus = run.TimedOut ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (written < input.size() && run.ExitStatus == 0) run.ExitStatus = 1;
  return run;
}

// The line of the answer that starts so, or "".
Text LineStarting(const Text& text, const Text& start) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == Text::npos) end = text.size();
    if (text.compare(at, start.size(), start) == 0) return text.substr(at, end - at);
    at = end + 1;
  }
  return "";
}

Text Trimmed(Text s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

Text DefaultPrintQueue() {
  const ClientRun run = RunClient(ListOf<Text>("lpstat", "-d"), "");
  if (!run.Started || run.ExitStatus != 0) return "";
  const Text prefix = "system default destination: ";
  const Text line = LineStarting(run.Output, prefix);
  return line.empty() ? "" : Trimmed(line.substr(prefix.size()));
}

bool PrintQueueReady(const Text& queue) {
  if (queue.empty() || queue[0] == '-') return false;
  const ClientRun printer = RunClient(ListOf<Text>("lpstat", "-p", queue), "");
  if (!printer.Started || printer.ExitStatus != 0) return false;
  // "printer NAME is idle.  enabled since ..." or "printer NAME disabled since ..." (a
  // stopped queue, which would hold the job).
  const Text state = LineStarting(printer.Output, "printer " + queue + " ");
  if (state.empty() || state.find("disabled") != Text::npos) return false;
  // "NAME accepting requests since ..." or "NAME not accepting requests since ...".
  const ClientRun accepting = RunClient(ListOf<Text>("lpstat", "-a", queue), "");
  return accepting.Started && accepting.ExitStatus == 0 &&
         LineStarting(accepting.Output, queue + " accepting requests").size() > 0;
}

Text QueueText(const Text& bytes, bool utf8) {
  Text text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (b == '\n' || b == '\f' || utf8)
      text += static_cast<char>(b);
    else
      AppendUtf8(text, Cp437ToUnicode[b]);
  }
  return text;
}

int SendToPrintQueue(const Text& queue, const Text& bytes, const Text& title, Text& failure, bool utf8) {
  failure.clear();
  if (queue.empty() || queue[0] == '-') {
    failure = "no such print queue";
    return EIO;
  }
  const ClientRun run = RunClient(ListOf<Text>("lp", "-d", queue, "-t", title, "-o", "document-format=text/plain"),
                                  QueueText(bytes, utf8));
  if (!run.Started) {
    failure = "the print service's client lp is not on PATH";
    return EIO;
  }
  if (run.TimedOut) {
    failure = "the print system did not answer (lp was ended after " + DecimalText(AnswerSeconds) + " seconds)";
    return EIO;
  }
  if (run.ExitStatus == 0) return 0;
  failure = Trimmed(run.Output);
  if (failure.empty()) failure = "lp ended with status " + DecimalText(run.ExitStatus);
  return EIO;
}
