// A signal that would end the run, arriving at any system call of a save: the run ends by
// that signal once the file is whole again, no temporary file is left behind, and the file
// holds either its old text or its new one, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
#include "tests/support/temp_dir.h"

namespace {

const std::string OldText(300 * 1024, 'o');
const std::string NewText(256 * 1024, 'n');

struct TracedRun {
  bool SignalSent;  // false: the save was over before its nth system call
  bool EndedBySignal;
  int Signal;       // the signal the child ended by, or its exit code
};

// Runs the save in a child traced from here and sends the signal as the child enters the nth
// system call of the save (counted between the two getppid calls that mark its start and end).
TracedRun SignalAtCall(int n, int sig, const std::function<void()>& save) {
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    signal(sig, SIG_DFL);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    syscall(SYS_getppid);
    save();
    syscall(SYS_getppid);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)));
  bool started = false, over = false, sent = false;
  int calls = 0, inject = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(inject)));
    inject = 0;
    if (waitpid(child, &status, 0) < 0) return TracedRun{sent, false, -1};
    if (WIFEXITED(status)) return TracedRun{sent, false, WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) return TracedRun{sent, true, WTERMSIG(status)};
    if (!WIFSTOPPED(status)) continue;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      inject = WSTOPSIG(status);  // a signal on its way to the child: it goes on
      continue;
    }
    __ptrace_syscall_info info = {};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0 ||
        info.op != PTRACE_SYSCALL_INFO_ENTRY)
      continue;
    if (!started) {
      started = info.entry.nr == SYS_getppid;
      continue;
    }
    if (info.entry.nr == SYS_getppid) over = true;
    if (!over && ++calls == n && !sent) {
      kill(child, sig);
      sent = true;
    }
  }
}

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
  bool TwoLinks;
};

TEST(SignalDuringSave, EverySignalThatEndsTheRunWaitsAtEveryPointOfASaveUntilTheFileIsWhole) {
  const SaveKind kinds[] = {
      {"a new name", "", false, false},
      {"a file of two links, written in place after fallocate", "", true, true},
      {"a file of one link where nothing can be reserved (renamed over)", "ramfs", true, false},
      {"a file of two links where nothing can be reserved (appended first)", "ramfs", true, true},
  };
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
        continue;
      }
      dir = mounted->Path;
    }
    const std::string target = dir + "/doc.txt";
    int longest = 0;
    for (const int sig : signals) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE("signal " + std::to_string(sig) + " at system call " + std::to_string(n));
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
        const TracedRun run = SignalAtCall(n, sig, [&] { SaveKeepingFile(target, NewText); });
        const std::string text = TempDir::Read(target);
        if (kind.Existing) {
          EXPECT_TRUE(text == OldText || text == NewText) << "a mixed file of " << text.size() << " bytes";
          if (kind.TwoLinks) {
            EXPECT_EQ(TempDir::Read(dir + "/other.txt"), text) << "the two links parted";
          }
        } else {
          EXPECT_TRUE(!std::filesystem::exists(target) || text == NewText) << "half a new file";
        }
        EXPECT_EQ(HiddenFiles(dir), std::vector<std::string>{});
        if (!run.SignalSent) {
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
    EXPECT_GT(longest, 5) << "the save was traced through its system calls";
  }
}

TEST(SignalDuringSave, AReplacementEndedBySignalsAtEveryPointLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string target = dir / "doc.txt";
  for (const int sig : {SIGTERM, SIGUSR1, SIGRTMIN}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE("signal " + std::to_string(sig) + " at system call " + std::to_string(n));
      dir.Write("doc.txt", OldText, 0644);
      const TracedRun run = SignalAtCall(n, sig, [&] { ReplaceByRename(target, NewText, 0644); });
      const std::string text = TempDir::Read(target);
      EXPECT_TRUE(text == OldText || text == NewText);
      EXPECT_EQ(HiddenFiles(dir.Path), std::vector<std::string>{});
      if (!run.SignalSent) break;
      EXPECT_TRUE(run.EndedBySignal && run.Signal == sig);
      if (testing::Test::HasFailure() || n > 400) return;
    }
  }
}

}  // namespace
