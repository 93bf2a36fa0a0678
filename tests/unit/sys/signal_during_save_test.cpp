// A signal that ends the run while a file is being written: no temporary file is left behind,
// and a file is either as it was or complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "sys/replace_file.h"
#include "sys/save_in_place.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string Bytes(256 * 1024, 'b');

// Runs the save again and again in a child, ends the child with the signal once the target
// exists, and gives back the signal the child ended with.
int EndDuringSaves(const std::string& target, int sig, const std::function<void()>& save) {
  const pid_t child = fork();
  if (child == 0) {
    signal(sig, SIG_DFL);
    for (;;) save();
  }
  while (!std::filesystem::exists(target)) usleep(1000);
  usleep(2000);
  kill(child, sig);
  int status = 0;
  waitpid(child, &status, 0);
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
