// The end-to-end harness's start and waits over the shared pseudo-terminal driver.
#include "tests/e2e/pty_harness.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

// Launches a program with a chosen environment, then waits on it by polling. The text, row and
// read-count waits only hand a condition to WaitUntil, which pumps the terminal before each test
// of it. WaitExit keeps a loop of its own, because there the program's end is the result wanted
// and not a failure.
std::string PatternProgram() { return FOLIO_PATTERN_PROGRAM; }

bool PtyProgram::Start(const std::string& path, const PtyOptions& options) {
  std::vector<std::string> env = {"TERM=" + options.Term, "LC_ALL=" + options.Locale, "LANG=" + options.Locale};
  // A variable unset in the test's own environment is left out, not passed on empty.
  for (const char* keep : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = getenv(keep)) env.push_back(std::string(keep) + "=" + value);
  for (const std::string& e : options.Env) env.push_back(e);
  std::vector<std::string> args = {path};
  for (const std::string& a : options.Args) args.push_back(a);
  std::string error;
  if (!Launch(args, env, options.Cols, options.Rows, true, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  return true;
}

bool PtyProgram::WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    // Pumping comes before the first look at the clock, so even a time-out of 0 tests the
    // condition once.
    Pump(10);
    if (done()) return true;
    const bool ended = !Running();
    // The program may have written its last output between the pump and its end, so pump and test
    // once more before failing.
    if (ended) Pump(20);
    if (ended && done()) return true;
    if (ended || NowMs() >= deadline) {
      ADD_FAILURE() << "waited in vain for " << what
                    << (ended ? " (the program ended with status " + std::to_string(ExitStatus()) + ")" : "")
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

namespace {

// The bytes a process has read so far through read() and its kin (rchar of /proc/PID/io);
// -1 when they cannot be read.
long long BytesReadBy(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long long value = 0;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}

}  // namespace

bool PtyProgram::SendAndWaitRead(const std::string& bytes, const std::string& what, int timeoutMs) {
  // The count is taken before sending, or bytes read at once would be missed. With 1000 before and
  // 6 bytes sent, the wait ends at 1006 or more; other reads count too.
  const long long before = BytesReadBy(Pid());
  if (before < 0) {
    ADD_FAILURE() << "cannot read /proc/" << Pid() << "/io to see the program read " << what;
    return false;
  }
  Send(bytes);
  return WaitUntil([&] { return BytesReadBy(Pid()) >= before + static_cast<long long>(bytes.size()); },
                   "the program to read " + what, timeoutMs);
}

int PtyProgram::WaitExit(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  while (!Reap(false)) {
    // Keeps draining output, since a program blocked on a full terminal buffer could never exit.
    Pump(10);
    if (NowMs() >= deadline) {
      ADD_FAILURE() << "the program did not end; the screen shows:\n" << ScreenText();
      return -1;
    }
  }
  // What the program wrote last is still in the terminal's buffer.
  Pump(20);
  return ExitStatus();
}
