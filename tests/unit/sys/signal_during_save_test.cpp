// A signal that ends the run while a file is being written: no temporary file is left behind,
// and a file is either as it was or complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "sys/replace_file.h"
#include "sys/save_in_place.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string Bytes(256 * 1024, 'b');

// How long the child may take to make the target, and to end once signalled: far beyond what
// a loaded machine needs, so that reaching it means a fault rather than a slow run.
constexpr auto Limit = std::chrono::seconds(30);

// Ends and reaps a child that has not done what it should, so that no saving loop outlives
// the test.
void KillAndReap(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// Whether the child has ended, its wait status then in `status`. A failure of waitpid is
// reported and counts as ended, with the status 0 (which no signal gives).
bool Ended(pid_t child, int& status) {
  const pid_t r = waitpid(child, &status, WNOHANG);
  if (r == child) return true;
  if (r == -1 && errno != EINTR) {
    ADD_FAILURE() << "waitpid: " << std::strerror(errno);
    status = 0;
    return true;
  }
  return false;
}

// Runs the save again and again in a child, ends the child with the signal once the target
// exists, and gives back the signal the child ended with (-1, with a failure, when the child
// ends by itself, makes no target in time or outlives the signal).
int EndDuringSaves(const std::string& target, int sig, const std::function<void()>& save) {
  const pid_t child = fork();
  if (child == 0) {
    signal(sig, SIG_DFL);
    for (;;) save();
  }
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return -1;
  }
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + Limit;
  while (!std::filesystem::exists(target)) {
    if (Ended(child, status)) {
      ADD_FAILURE() << "the saving child ended before it made " << target << " (wait status " << status << ")";
      return -1;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      KillAndReap(child);
      ADD_FAILURE() << "the saving child made no " << target << " in " << Limit.count() << " s";
      return -1;
    }
    usleep(1000);
  }
  usleep(2000);  // into the middle of a later save, not at the first one's start
  kill(child, sig);
  deadline = std::chrono::steady_clock::now() + Limit;
  while (!Ended(child, status)) {
    if (std::chrono::steady_clock::now() > deadline) {
      KillAndReap(child);
      ADD_FAILURE() << "the saving child was still running " << Limit.count() << " s after signal " << sig;
      return -1;
    }
    usleep(1000);
  }
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

void ExpectNoHiddenFiles(const TempDir& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir.Path))
    EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
}

TEST(SignalDuringSave, EndingTheRunDuringAReplacementLeavesNoTemporaryFile) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(std::to_string(sig) + " round " + std::to_string(round));
      TempDir dir;
      const std::string target = dir / "doc.txt";
      EXPECT_EQ(EndDuringSaves(target, sig, [&] { ReplaceByRename(target, Bytes, 0644); }), sig);
      ExpectNoHiddenFiles(dir);
      EXPECT_EQ(TempDir::Read(target), Bytes);
    }
  }
}

TEST(SignalDuringSave, EndingTheRunDuringANewFilesSaveLeavesItWholeOrAbsent) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    const std::string target = dir / "new.txt";
    EXPECT_EQ(EndDuringSaves(target, SIGTERM,
                             [&] {
                               unlink(target.c_str());
                               SaveKeepingFile(target, Bytes);
                             }),
              SIGTERM);
    ExpectNoHiddenFiles(dir);
    if (std::filesystem::exists(target)) {
      EXPECT_EQ(TempDir::Read(target).size(), Bytes.size());
    }
  }
}

}  // namespace
