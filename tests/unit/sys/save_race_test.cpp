// A name swapped for a symbolic link again and again while root saves under it: the save
// writes the file it looked at, and the rename that replaces a file of one link works in the
// directory it opened, so a file elsewhere that the link leads to is never replaced by it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "sys/save_in_place.h"
#include "tests/support/mounted_dir.h"
#include "tests/support/temp_dir.h"
#include "tests/support/traced_calls.h"

namespace {

const std::string OldText(20000, 'o');
const std::string NewText(30000, 'n');

TEST(SaveRace, ANameSwappedForALinkNeverLetsTheSaveReplaceTheFileTheLinkLeadsTo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: the directory belongs to nobody, the saver is root";
  // A file system without fallocate, where a root-owned file of one link is saved by a rename.
  MountedDir fs("ramfs", "");
  if (!fs.Mounted) GTEST_SKIP() << "cannot mount a ramfs";
  const std::string rootDir = fs.Path + "/root", theirs = fs.Path + "/theirs";
  ASSERT_EQ(mkdir(rootDir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(theirs.c_str(), 0755), 0);
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  const std::string victim = rootDir + "/victim.txt";
  auto write = [](const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  write(victim, OldText);
  ASSERT_EQ(link(victim.c_str(), (rootDir + "/victim-too.txt").c_str()), 0);
  struct stat victimBefore;
  ASSERT_EQ(stat(victim.c_str(), &victimBefore), 0);
  const std::string doc = theirs + "/doc.txt", decoy = theirs + "/decoy";
  write(doc, OldText);
  ASSERT_EQ(symlink(victim.c_str(), decoy.c_str()), 0);
  ASSERT_EQ(lchown(decoy.c_str(), 65534, 65534), 0);

  const pid_t swapper = fork();
  if (swapper == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // Bounded, should this test be killed before it ends the swapper.
    for (long i = 0; i < 50'000'000; ++i)
      if (renameat2(AT_FDCWD, doc.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE) != 0) _exit(3);
    _exit(0);
  }
  // The saves begin once the swapping has.
  struct stat first;
  while (lstat(doc.c_str(), &first) == 0 && !S_ISLNK(first.st_mode)) usleep(100);
  const auto start = std::chrono::steady_clock::now();
  int saves = 0, saved = 0;
  for (; saves < 100000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(3); ++saves) {
    if (SaveKeepingFile(doc, NewText).Stage == SaveStage::None) ++saved;
    struct stat now;
    ASSERT_EQ(stat(victim.c_str(), &now), 0);
    ASSERT_EQ(now.st_ino, victimBefore.st_ino) << "the file the link leads to was replaced, save " << saves;
    ASSERT_EQ(now.st_nlink, 2u) << "save " << saves;
    const std::string text = TempDir::Read(victim);
    ASSERT_TRUE(text == OldText || text == NewText) << "a mixed file, save " << saves;
  }
  int status = 0;
  EXPECT_EQ(waitpid(swapper, &status, WNOHANG), 0) << "the swapper stopped early: " << status;
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_GT(saved, 0) << "no save of " << saves << " went through";
}

TEST(SaveRace, TheNameSwappedForALinkAtAnyPointOfTheSaveNeverRedirectsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a ramfs";
  MountedDir fs("ramfs", "");
  if (!fs.Mounted) GTEST_SKIP() << "cannot mount a ramfs";
  const std::string victim = fs.Path + "/victim.txt", other = fs.Path + "/victim-too.txt";
  const std::string doc = fs.Path + "/doc.txt", decoy = fs.Path + "/decoy";
  auto write = [](const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  };
  int n = 1;
  for (;; ++n) {
    SCOPED_TRACE("swapped at system call " + std::to_string(n));
    for (const std::string& path : {victim, other, doc, decoy}) unlink(path.c_str());
    write(victim, OldText);
    ASSERT_EQ(link(victim.c_str(), other.c_str()), 0);
    write(doc, OldText);
    ASSERT_EQ(symlink(victim.c_str(), decoy.c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(victim.c_str(), &before), 0);
    const TracedRun run = AtSystemCall(
        n, [&](pid_t) { renameat2(AT_FDCWD, doc.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE); },
        [&] { SaveKeepingFile(doc, NewText); });
    ASSERT_FALSE(run.TimedOut) << "the save ran past " << TracedRunLimitSeconds << " s";
    struct stat now;
    ASSERT_EQ(stat(victim.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, before.st_ino) << "the file the link leads to was replaced";
    EXPECT_EQ(now.st_nlink, 2u);
    const std::string text = TempDir::Read(victim);
    EXPECT_TRUE(text == OldText || text == NewText) << "a mixed file";
    if (!run.Reached || testing::Test::HasFailure() || n > 400) break;
  }
  EXPECT_GT(n, 5) << "the save was traced through its system calls";
}

}  // namespace
