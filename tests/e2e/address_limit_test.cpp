// The static reader under an address space limit (ulimit -v): wherever its own code gets to
// run, it starts cleanly or ends with error 203 and its one line, never by a signal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/packed_reader.h"
#include "tests/e2e/pty_harness.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr rlim_t Page = 4096;
constexpr rlim_t KiB = 1024;

struct LimitedRun {
  int Status = 0;  // as waitpid gives it
  std::string Out, Err;
  bool Exited(int code) const { return WIFEXITED(Status) && WEXITSTATUS(Status) == code; }
};

int64_t NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

// Runs the reader with its output into pipes (the run that prints the document and ends),
// its address space limited to that many bytes from before its exec.
LimitedRun RunUnder(const std::string& reader, rlim_t limit) {
  LimitedRun run;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe";
    return run;
  }
  const pid_t child = fork();
  if (child == 0) {
    const int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    const rlimit as = {limit, limit};
    if (setrlimit(RLIMIT_AS, &as) != 0) _exit(126);
    execl(reader.c_str(), "reader", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  // Both pipes read to their end, within a bound: a reader that hangs fails the test.
  const int64_t deadline = NowMs() + 10000;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.Out, &run.Err};
  int open = 2;
  while (open > 0 && NowMs() < deadline) {
    if (poll(fds, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (open > 0) {
    ADD_FAILURE() << "the reader did not end within 10 seconds under a limit of " << limit / KiB << " KiB";
    kill(child, SIGKILL);
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  waitpid(child, &run.Status, 0);
  return run;
}

std::string Describe(const LimitedRun& run) {
  if (WIFSIGNALED(run.Status)) return "killed by signal " + std::to_string(WTERMSIG(run.Status));
  return "exit " + std::to_string(WEXITSTATUS(run.Status)) + ", stderr \"" + run.Err + "\"";
}

const char* OutOfMemory = "reader: Error 203: out of memory\n";

}  // namespace

TEST(AddressLimit, WhereverTheReadersOwnCodeRunsItStartsOrEndsWithError203NeverBySignal) {
  TempDir dir;
  const std::string text = NumberedText(dir, 60);
  const std::string reader = PackWithFolio(dir, {"--stub", FOLIO_STATIC_READER_PROGRAM, text});
  ASSERT_FALSE(reader.empty());
  std::string document;
  for (int i = 1; i <= 60; ++i) document += "Line " + std::to_string(i) + "\n";

  // With room enough it prints its document.
  const LimitedRun roomy = RunUnder(reader, 64 * 1024 * KiB);
  ASSERT_TRUE(roomy.Exited(0)) << Describe(roomy);
  ASSERT_EQ(roomy.Out, document);

  // Every page of limit from 4 MiB down to 512 KiB. Only the reader's own outcomes count
  // where the reader's code has shown that it runs (an error 203 at that limit or a lower
  // one); below the lowest of those, the kernel cannot map the program, or the C library's
  // start-up runs out before the reader's first instruction.
  struct Seen {
    rlim_t Limit;
    LimitedRun Run;
  };
  std::vector<Seen> runs;
  for (rlim_t limit = 4096 * KiB; limit >= 512 * KiB; limit -= Page) runs.push_back({limit, RunUnder(reader, limit)});
  rlim_t lowest203 = 0, lowestClean = 0;
  for (const Seen& s : runs) {
    if (s.Run.Exited(203) && s.Run.Err == OutOfMemory) lowest203 = s.Limit;
    if (s.Run.Exited(0)) lowestClean = s.Limit;
  }
  ASSERT_NE(lowest203, 0u) << "no limit gave error 203: the reader never ran out of memory in its own code";
  ASSERT_NE(lowestClean, 0u) << "the reader did not start under 4 MiB";
  EXPECT_GT(lowestClean, lowest203);
  for (const Seen& s : runs) {
    if (s.Limit < lowest203) break;
    SCOPED_TRACE(std::to_string(s.Limit / KiB) + " KiB");
    if (s.Run.Exited(0)) {
      EXPECT_EQ(s.Run.Out, document);
      EXPECT_EQ(s.Run.Err, "");
    } else {
      EXPECT_TRUE(s.Run.Exited(203)) << Describe(s.Run);
      EXPECT_EQ(s.Run.Err, OutOfMemory);
      EXPECT_EQ(s.Run.Out, "");
    }
  }
  std::printf("the reader's own code runs from %lu KiB (error 203), the document is shown from %lu KiB\n",
              static_cast<unsigned long>(lowest203 / KiB), static_cast<unsigned long>(lowestClean / KiB));

  // On a terminal, which needs its description and its screen as well: from the lowest
  // limit of an error 203 to past the lowest clean run, the first screen, the one line, or
  // the start-up's own refusal when the memory test finds too little ("Insufficient Memory
  // to Execute", which a key ends with exit code 0).
  const char* refusal = "Insufficient Memory to Execute";
  for (rlim_t limit = lowest203; limit <= lowestClean + 128 * KiB; limit += 4 * Page) {
    SCOPED_TRACE("on a terminal, " + std::to_string(limit / KiB) + " KiB");
    PtyProgram p;
    PtyOptions o;
    o.Args = {"--as=" + std::to_string(limit), "--", reader};
    ASSERT_TRUE(p.Start("/usr/bin/prlimit", o));
    const bool shown = p.WaitUntil(
        [&] {
          return p.RowText(25).find("Top= 1/60") != std::string::npos ||
                 p.ScreenText().find("Error 203") != std::string::npos ||
                 p.ScreenText().find(refusal) != std::string::npos;
        },
        "the first screen, error 203 or the memory test's refusal");
    if (shown && p.RowText(25).find("Top= 1/60") != std::string::npos) {
      EXPECT_EQ(p.RowText(1).substr(0, 7), "Line 1 ");
      p.Send("q");
      EXPECT_EQ(p.WaitExit(), 0);
    } else if (shown && p.ScreenText().find(refusal) != std::string::npos) {
      p.Send("x");
      EXPECT_EQ(p.WaitExit(), 0);
    } else {
      EXPECT_EQ(p.WaitExit(), 203);
      EXPECT_NE(p.ScreenText().find("reader: Error 203: out of memory"), std::string::npos) << p.ScreenText();
    }
  }
}
