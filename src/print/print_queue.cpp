// Print queues through lp and lpstat: each started with posix_spawnp and no shell, its
// answer read from a pipe.
#include "print/print_queue.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sys/write_all.h"
#include "text/glyphs.h"
#include "text/utf8.h"

extern char** environ;

namespace {

// What a client said and how it ended.
struct ClientRun {
  bool Started = false;
  int ExitStatus = -1;
  std::string Output;  // standard output and standard error together
};

// The environment of the clients: the user's, in the C locale, so that their answers read
// the same everywhere.
std::vector<char*> ClientEnvironment(std::vector<std::string>& keep) {
  keep.clear();
  for (char** e = environ; e != nullptr && *e != nullptr; ++e)
    if (std::strncmp(*e, "LC_ALL=", 7) != 0 && std::strncmp(*e, "LANG=", 5) != 0 && std::strncmp(*e, "LANGUAGE=", 9) != 0)
      keep.push_back(*e);
  keep.push_back("LC_ALL=C");
  std::vector<char*> env;
  for (std::string& s : keep) env.push_back(s.data());
  env.push_back(nullptr);
  return env;
}

// Runs a client found on PATH with these words, the input on its standard input.
ClientRun RunClient(std::vector<std::string> words, const std::string& input) {
  ClientRun run;
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return run;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> keep;
  std::vector<char*> env = ClientEnvironment(keep);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    return run;
  }
  run.Started = true;
  // The job goes in while the answer is read, so that neither side waits on a full pipe.
  size_t written = 0;
  bool inputOpen = true;
  if (input.empty()) {
    close(in[1]);
    inputOpen = false;
  }
  for (;;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {inputOpen ? in[1] : -1, POLLOUT, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (inputOpen && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) {
        close(in[1]);
        inputOpen = false;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buffer[1024];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      run.Output.append(buffer, static_cast<size_t>(n));
    }
  }
  if (inputOpen) close(in[1]);
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (written < input.size() && run.ExitStatus == 0) run.ExitStatus = 1;
  return run;
}

// The line of the answer that starts so, or "".
std::string LineStarting(const std::string& text, const std::string& start) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, start.size(), start) == 0) return text.substr(at, end - at);
    at = end + 1;
  }
  return "";
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

std::string DefaultPrintQueue() {
  const ClientRun run = RunClient({"lpstat", "-d"}, "");
  if (!run.Started || run.ExitStatus != 0) return "";
  const std::string prefix = "system default destination: ";
  const std::string line = LineStarting(run.Output, prefix);
  return line.empty() ? "" : Trimmed(line.substr(prefix.size()));
}

bool PrintQueueReady(const std::string& queue) {
  if (queue.empty() || queue[0] == '-') return false;
  const ClientRun printer = RunClient({"lpstat", "-p", queue}, "");
  if (!printer.Started || printer.ExitStatus != 0) return false;
  // "printer NAME is idle.  enabled since ..." or "printer NAME disabled since ..." (a
  // stopped queue, which would hold the job).
  const std::string state = LineStarting(printer.Output, "printer " + queue + " ");
  if (state.empty() || state.find("disabled") != std::string::npos) return false;
  // "NAME accepting requests since ..." or "NAME not accepting requests since ...".
  const ClientRun accepting = RunClient({"lpstat", "-a", queue}, "");
  return accepting.Started && accepting.ExitStatus == 0 &&
         LineStarting(accepting.Output, queue + " accepting requests").size() > 0;
}

std::string QueueText(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 4);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (b == '\n' || b == '\f')
      text += static_cast<char>(b);
    else
      AppendUtf8(text, Cp437ToUnicode[b]);
  }
  return text;
}

int SendToPrintQueue(const std::string& queue, const std::string& bytes, const std::string& title,
                     std::string& failure) {
  failure.clear();
  if (queue.empty() || queue[0] == '-') {
    failure = "no such print queue";
    return EIO;
  }
  const ClientRun run = RunClient({"lp", "-d", queue, "-t", title, "-o", "document-format=text/plain"},
                                  QueueText(bytes));
  if (!run.Started) {
    failure = "the print service's client lp is not on PATH";
    return EIO;
  }
  if (run.ExitStatus == 0) return 0;
  failure = Trimmed(run.Output);
  if (failure.empty()) failure = "lp ended with status " + std::to_string(run.ExitStatus);
  return EIO;
}
