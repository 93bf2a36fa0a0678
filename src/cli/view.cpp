// folio view: a reader in a private temporary directory, run as a child and removed after.
#include "cli/view.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "pack/message_lines.h"

namespace {

volatile sig_atomic_t ViewedReader = 0;

// A request to end folio goes on to the reader, which gives the terminal back and ends; folio
// then removes the file as after any other end.
void PassOn(int sig) {
  if (ViewedReader > 0) kill(static_cast<pid_t>(ViewedReader), sig);
}

// The reader's own name, from the first input's: what its error lines will show.
std::string ReaderName(const BuildArguments& args) {
  const std::string stem = std::filesystem::path(args.Inputs.front()).stem().string();
  return stem.empty() || stem[0] == '.' ? "reader" : stem;
}

// Runs the reader on this terminal and waits for its end. Ctrl-C and Ctrl-\ reach the reader
// from the terminal; folio itself waits on through them, as a shell does.
int RunAndWait(const std::string& reader) {
  std::cout.flush();
  std::cerr.flush();
  struct sigaction pass = {}, ignore = {}, oldInt, oldQuit, oldTerm, oldHup;
  pass.sa_handler = PassOn;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigaction(SIGTERM, &pass, &oldTerm);
  sigaction(SIGHUP, &pass, &oldHup);
  // Held until the child's id is known, so that none is lost on the way.
  sigset_t passed, oldMask;
  sigemptyset(&passed);
  sigaddset(&passed, SIGTERM);
  sigaddset(&passed, SIGHUP);
  sigprocmask(SIG_BLOCK, &passed, &oldMask);
  const pid_t child = fork();
  const int forkError = errno;
  if (child == 0) {
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGHUP, &oldHup, nullptr);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    execl(reader.c_str(), reader.c_str(), static_cast<char*>(nullptr));
    const int err = errno;
    std::cerr << "folio: cannot run the reader " << ShownName(reader) << ": " << std::strerror(err)
              << (err == EACCES ? " (is the temporary directory on a file system mounted noexec? set TMPDIR)" : "")
              << "\n";
    _exit(ExitFailure);
  }
  int status = 0;
  int code = ExitFailure;
  if (child > 0) ViewedReader = child;
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  if (child < 0) {
    std::cerr << "folio: cannot start the reader: " << std::strerror(forkError) << "\n";
  } else {
    pid_t ended;
    while ((ended = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    ViewedReader = 0;
    if (ended == child) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGHUP, &oldHup, nullptr);
  return code;
}

}  // namespace

int RunView(BuildArguments args) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / "folio-view-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "folio: cannot make a temporary directory " << ShownName(pattern) << ": " << std::strerror(errno) << "\n";
    return ExitFailure;
  }
  const std::filesystem::path dir = pattern;
  args.Output = (dir / ReaderName(args)).string();
  args.ForThisMachine = true;
  int code = RunBuild(args);
  if (code == 0) code = RunAndWait(args.Output);
  std::filesystem::remove_all(dir, ec);
  if (ec) std::cerr << "folio: cannot remove the temporary reader in " << ShownName(dir.string()) << ": " << ec.message() << "\n";
  return code;
}
