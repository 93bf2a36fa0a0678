// A signal that would end the run, arriving at any system call of a save: the run ends by
// that signal once the file is whole again, no temporary file is left behind, and the file
// holds either its old text or its new one, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "sys/replace_file.h"
#include "sys/save_in_place.h"
#include "tests/support/mounted_dir.h"
#include "tests/support/traced_calls.h"
#include "tests/support/temp_dir.h"

namespace {

// The two texts differ in length as well as letter. A save in place that stopped before cutting
// the file would leave 262144 bytes of 'n' and then 45056 of 'o', which equals neither text.
const std::string OldText(300 * 1024, 'o');
const std::string NewText(256 * 1024, 'n');

// The iterator itself skips "." and "..", so an empty result means that no name in the directory
// starts with a dot.
std::vector<std::string> HiddenFiles(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename());
  return names;
}

// One kind of save: how its directory is set up and which file must stay whole.
struct SaveKind {
  const char* Kind;
  const char* FileSystem;  // "" for the test's own directory, else a file system mounted for it
  bool Existing;
  // Read only where Existing is set, since a second link needs a file to link to.
  bool TwoLinks;
};

TEST(SignalDuringSave, EverySignalThatEndsTheRunWaitsAtEveryPointOfASaveUntilTheFileIsWhole) {
  const SaveKind kinds[] = {
      {"a new name", "", false, false},
      {"a file of two links, written in place after fallocate", "", true, true},
      {"a file of one link where nothing can be reserved (renamed over)", "ramfs", true, false},
      {"a file of two links where nothing can be reserved (appended first)", "ramfs", true, true},
  };
  // Each of these ends a process by default and can be held back by it; SIGKILL cannot be held
  // back, so it has no place here.
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGPWR,  SIGRTMIN, SIGRTMAX};
  for (const SaveKind& kind : kinds) {
    SCOPED_TRACE(kind.Kind);
    TempDir plain;
    std::unique_ptr<MountedDir> mounted;
    std::string dir = plain.Path;
    if (*kind.FileSystem != '\0') {
      mounted = std::make_unique<MountedDir>(kind.FileSystem, "");
      if (!mounted->Mounted) {
        std::printf("[  SKIPPED ] %s: needs root to mount a %s\n", kind.Kind, kind.FileSystem);
        // Only this kind is passed over; the kinds that use the plain directory still run without
        // root.
        continue;
      }
      dir = mounted->Path;
    }
    const std::string target = dir + "/doc.txt";
    int longest = 0;
    for (const int sig : signals) {
      // Each round starts a fresh save and strikes one system call later, until a save finishes
      // before call n. If the last call that can be struck is the 12th, rounds 1 to 12 send the
      // signal and round 13 ends the loop.
      for (int n = 1;; ++n) {
        SCOPED_TRACE("signal " + std::to_string(sig) + " at system call " + std::to_string(n));
        // Both names must go: link() fails on an existing other.txt, and the kind with a new name
        // needs the target absent. In the first round there is nothing to remove, so the results
        // are ignored.
        unlink(target.c_str());
        unlink((dir + "/other.txt").c_str());
        if (kind.Existing) {
          FILE* f = std::fopen(target.c_str(), "wb");
          std::fwrite(OldText.data(), 1, OldText.size(), f);
          std::fclose(f);
          if (kind.TwoLinks) {
            ASSERT_EQ(link(target.c_str(), (dir + "/other.txt").c_str()), 0);
          }
        }
        // The signal goes to the child that runs the save, so this process survives to inspect
        // what the child left on disk.
        const TracedRun run = AtSystemCall(n, [&](pid_t child) { kill(child, sig); }, [&] { SaveKeepingFile(target, NewText); });
        ASSERT_FALSE(run.TimedOut) << "the save ran past " << TracedRunLimitSeconds << " s";
        const std::string text = TempDir::Read(target);
        if (kind.Existing) {
          EXPECT_TRUE(text == OldText || text == NewText) << "a mixed file of " << text.size() << " bytes";
          if (kind.TwoLinks) {
            // Replacing the target by a rename would leave other.txt on the old inode with the old
            // text.
            EXPECT_EQ(TempDir::Read(dir + "/other.txt"), text) << "the two links parted";
          }
        } else {
          EXPECT_TRUE(!std::filesystem::exists(target) || text == NewText) << "half a new file";
        }
        EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>{});
        // No signal was sent in this round, so the save must have ended normally with the new text
        // in place.
        if (!run.Reached) {
          EXPECT_FALSE(run.EndedBySignal);
          EXPECT_EQ(text, NewText);
          longest = std::max(longest, n);
          break;
        }
        // The signal is acted on, only later.
        EXPECT_TRUE(run.EndedBySignal && run.Signal == sig) << "ended with " << run.Signal;
        if (testing::Test::HasFailure() || n > 400) break;
      }
      if (testing::Test::HasFailure()) return;
    }
    // If tracing ended after a call or two, the checks above would pass having tried almost
    // nothing.
    EXPECT_GT(longest, 5) << "the save was traced through its system calls";
  }
}

TEST(SignalDuringSave, AReplacementEndedBySignalsAtEveryPointLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir / "doc.txt";
  for (const int sig : {SIGTERM, SIGUSR1, SIGRTMIN}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("signal " + std::to_string(sig) + " at system call " + std::to_string(n));
      // The round before may have left the new text, so the old one is put back first.
      dir.Write("doc.txt", OldText, 0644);
      const TracedRun run = AtSystemCall(n, [&](pid_t child) { kill(child, sig); }, [&] { ReplaceByRename(target, NewText, 0644); });
      ASSERT_FALSE(run.TimedOut) << "the replacement ran past " << TracedRunLimitSeconds << " s";
      const std::string text = TempDir::Read(target);
      EXPECT_TRUE(text == OldText || text == NewText);
      EXPECT_EQ(HiddenFiles(dir.Path), std::vector<std::string>{});
      // A run that was never struck has no signal to report, so the loop ends before that check.
      if (!run.Reached) break;
      EXPECT_TRUE(run.EndedBySignal && run.Signal == sig);
      if (testing::Test::HasFailure() || n > 400) return;
    }
  }
}

}  // namespace
