// Doing something to a child process at a chosen system call of its work: ptrace stops it
// as it enters each call, so a test can act at every point of a save in turn.
#pragma once

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

struct TracedRun {
  bool Reached;  // false: the body was over before its nth system call
  bool EndedBySignal;
  int Signal;       // the signal the child ended by, or its exit code
  bool TimedOut = false;  // the child was killed, having run past the limit
};

// A traced child that runs past this is killed, so that a save that hangs fails the test
// instead of stopping it.
constexpr unsigned TracedRunLimitSeconds = 60;

inline volatile sig_atomic_t TracedChild = 0, TracedChildKilled = 0;
inline void KillTracedChild(int) {
  if (TracedChild > 0) kill(static_cast<pid_t>(TracedChild), SIGKILL);
  TracedChildKilled = 1;
}

// Runs the body in a child traced from here and, as the child enters the nth system call of
// the body (counted between the two getppid calls that mark its start and end), stops there
// to do the action (with the child's pid) before the call goes on.
inline TracedRun AtSystemCall(int n, const std::function<void(pid_t)>& action, const std::function<void()>& body) {
  fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    syscall(SYS_getppid);
    body();
    syscall(SYS_getppid);
    _exit(0);
  }
  TracedChild = child;
  TracedChildKilled = 0;
  struct sigaction watchdog = {}, before = {};
  watchdog.sa_handler = KillTracedChild;
  sigaction(SIGALRM, &watchdog, &before);
  alarm(TracedRunLimitSeconds);
  struct Disarm {
    struct sigaction Before;
    ~Disarm() {
      alarm(0);
      sigaction(SIGALRM, &Before, nullptr);
      TracedChild = 0;
    }
  } disarm{before};
  int status = 0;
  waitpid(child, &status, 0);
  ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(static_cast<long>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)));
  bool started = false, over = false, sent = false;
  int calls = 0, inject = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(static_cast<long>(inject)));
    inject = 0;
    pid_t waited;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited < 0) return TracedRun{sent, false, -1};
    if (WIFEXITED(status)) return TracedRun{sent, false, WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) return TracedRun{sent, true, WTERMSIG(status), TracedChildKilled != 0};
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
      action(child);
      sent = true;
    }
  }
}

