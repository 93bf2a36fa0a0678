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

// The return from a handler, named in the action on x86-64: the rt_sigreturn system call.
// aarch64 takes the kernel's own from the vDSO when the action names none.
#if defined(__x86_64__)
extern "C" __attribute__((naked)) void FolioSignalReturn() { asm("mov $15, %eax\n\tsyscall"); }
constexpr unsigned long ReturnFlags = RestorerFlag;
void (*const SignalReturn)() = FolioSignalReturn;
#elif defined(__aarch64__)
constexpr unsigned long ReturnFlags = 0;
void (*const SignalReturn)() = nullptr;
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
    action.Flags = ReturnFlags;
    action.Restorer = SignalReturn;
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
