#include "terminal/reserved_signals.h"

#include <signal.h>
#include <stdint.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's own form of an action, as rt_sigaction takes it on x86-64 and aarch64.
struct KernelAction {
  void (*Handler)(int);
  unsigned long Flags;
  void (*Restorer)();
  uint64_t Mask;
};
constexpr unsigned long RestorerFlag = 0x04000000;  // SA_RESTORER
constexpr int FirstReserved = 32;

}  // namespace

// The return from a handler: the rt_sigreturn system call, which x86-64 needs named in the
// action (aarch64 has one of its own in the vDSO and takes ours alike).
extern "C" void FolioSignalReturn();
#if defined(__x86_64__)
asm(".text\n.globl FolioSignalReturn\n.type FolioSignalReturn,@function\n"
    "FolioSignalReturn:\n\tmov $15, %rax\n\tsyscall\n");
#elif defined(__aarch64__)
asm(".text\n.globl FolioSignalReturn\n.type FolioSignalReturn,%function\n"
    "FolioSignalReturn:\n\tmov x8, #139\n\tsvc #0\n");
#else
#error "the return from a signal handler is written for x86-64 and aarch64 only"
#endif

namespace {

KernelAction Kept[64];
bool Caught[64];

bool KernelSigaction(int sig, const KernelAction* action, KernelAction* old) {
  return syscall(SYS_rt_sigaction, sig, action, old, sizeof(uint64_t)) == 0;
}

}  // namespace

void CatchReservedSignals(void (*handler)(int)) {
  for (int sig = FirstReserved; sig < SIGRTMIN && sig < 64; ++sig) {
    KernelAction old{};
    // One that the C library handles (glibc's) or that the program was started with
    // ignored keeps what it has.
    if (!KernelSigaction(sig, nullptr, &old) || old.Handler != SIG_DFL) continue;
    KernelAction action{};
    action.Handler = handler;
    action.Flags = RestorerFlag;
    action.Restorer = FolioSignalReturn;
    action.Mask = ~uint64_t{0};
    if (KernelSigaction(sig, &action, nullptr)) {
      Kept[sig] = old;
      Caught[sig] = true;
    }
  }
}

void RestoreReservedSignals() {
  for (int sig = FirstReserved; sig < 64; ++sig)
    if (Caught[sig]) {
      KernelSigaction(sig, &Kept[sig], nullptr);
      Caught[sig] = false;
    }
}
