// Print clients that do not behave: an lpstat or lp that never ends, one that leaves a child
// holding its output, one that echoes its whole input while it reads, and a reader ended
// while its lp runs. The reader always comes back (or goes) and leaves no client behind;
// the clients start with the signals at their defaults. The clients are shell scripts put
// first on PATH.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "print/print_queue.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"

namespace {

class PrintClient : public ::testing::Test {
 protected:
  void SetUp() override { setenv("PATH", (dir.Path + ":/usr/bin:/bin").c_str(), 1); }

  // A client script of that name; "PIDS" in its text stands for the file where it notes the
  // processes that must be gone afterwards.
  void Client(const std::string& name, std::string body) {
    for (size_t at; (at = body.find("PIDS")) != std::string::npos;) body.replace(at, 4, Pids());
    dir.Write(name, "#!/bin/sh\n" + body, 0755);
  }
  std::string Pids() const { return dir / "pids"; }

  // Every process the clients noted is gone: not running, not stopped (a zombie that the
  // machine's init has yet to reap has ended).
  void ExpectNoneLeft() {
    const std::string pids = TempDir::Read(Pids());
    ASSERT_FALSE(pids.empty()) << "the client noted no process";
    size_t at = 0;
    while (at < pids.size()) {
      const size_t end = pids.find('\n', at);
      const std::string pid = pids.substr(at, end - at);
      at = end == std::string::npos ? pids.size() : end + 1;
      if (pid.empty()) continue;
      for (int i = 0; i < 100 && Running(pid); ++i) usleep(20000);
      EXPECT_FALSE(Running(pid)) << "process " << pid << " was left running";
      kill(std::stoi(pid), SIGKILL);
    }
  }
  static bool Running(const std::string& pid) {
    const std::string stat = TempDir::Read("/proc/" + pid + "/stat");
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
  }

  SavedEnvironment saved{"PATH"};
  TempDir dir;
};

TEST_F(PrintClient, AnLpstatThatNeverAnswersIsEndedAndTheQueueIsNotReady) {
  Client("lpstat", "echo $$ >> PIDS\nexec sleep 600\n");
  EXPECT_FALSE(PrintQueueReady("paper"));
  EXPECT_EQ(DefaultPrintQueue(), "");
  ExpectNoneLeft();
}

struct LpCase {
  const char* Kind;
  const char* Script;
  size_t JobBytes;
  int Err;              // what SendToPrintQueue gives
  const char* Failure;  // the start of its words, when it fails
};

TEST_F(PrintClient, AnLpThatHangsOrLeavesAChildNeverHangsTheReaderAndIsEnded) {
  const LpCase cases[] = {
      {"one that sleeps once its job is in", "echo $$ >> PIDS\ncat > /dev/null\nexec sleep 600\n", 1000, EIO,
       "the print system did not answer"},
      {"one that never reads its job", "echo $$ >> PIDS\nexec sleep 600\n", 200000, EIO,
       "the print system did not answer"},
      {"one that leaves a child holding its output",
       "cat > /dev/null\nsleep 600 &\necho $! >> PIDS\necho request id is paper-1\nexit 0\n", 1000, 0, ""},
      {"one that echoes its whole job while it reads it", "echo $$ >> PIDS\nexec cat\n", 200000, 0, ""},
  };
  for (const LpCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    unlink(Pids().c_str());
    Client("lp", c.Script);
    Text failure;
    const int err = SendToPrintQueue("paper", std::string(c.JobBytes, 'x'), "title", failure);
    EXPECT_EQ(err, c.Err) << failure;
    EXPECT_EQ(failure.rfind(c.Failure, 0), 0u) << failure;
    ExpectNoneLeft();
  }
}

TEST_F(PrintClient, AClientStartsWithNoSignalIgnoredOrBlocked) {
  // The shell reads its own masks first, with builtins alone: a program started to read them
  // would see the shell's masks as they stand while it waits for that program, which a shell
  // may block signals for.
  Client("lp", "while read -r line; do case $line in SigBlk*|SigIgn*) echo \"$line\";; esac; done < /proc/self/status > " +
                   dir / "signals" + "\ncat > /dev/null\necho $$ >> PIDS\nexit 0\n");
  // What the reader holds or ignores while it runs: none of it is the client's business.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  sigset_t held, before;
  sigemptyset(&held);
  for (const int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&held, sig);
  sigprocmask(SIG_BLOCK, &held, &before);
  Text failure;
  const int err = SendToPrintQueue("paper", "job\n", "title", failure);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(err, 0) << failure;
  // The masks as /proc shows them, bit n-1 for signal n; 32 and 33 are the C library's own.
  const std::string masks = TempDir::Read(dir / "signals");
  const size_t blocked = masks.find("SigBlk:\t"), ignored = masks.find("SigIgn:\t");
  ASSERT_TRUE(blocked != std::string::npos && ignored != std::string::npos) << masks;
  const unsigned long long ours = ~(3ull << 31);
  EXPECT_EQ(std::stoull(masks.substr(blocked + 8, 16), nullptr, 16) & ours, 0u) << masks;
  EXPECT_EQ(std::stoull(masks.substr(ignored + 8, 16), nullptr, 16) & ours, 0u) << masks;
}

TEST_F(PrintClient, AReaderEndedWhileItsLpRunsEndsTheLpToo) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    unlink(Pids().c_str());
    Client("lp", "echo $$ >> PIDS\ncat > /dev/null\nexec sleep 600\n");
    fflush(nullptr);
    const pid_t reader = fork();
    if (reader == 0) {
      signal(sig, SIG_DFL);
      Text failure;
      SendToPrintQueue("paper", "job\n", "title", failure);
      _exit(0);
    }
    for (int i = 0; i < 500 && TempDir::Read(Pids()).empty(); ++i) usleep(10000);
    usleep(50000);
    kill(reader, sig);
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "the reader went on: " << status;
    ExpectNoneLeft();
  }
}

}  // namespace
