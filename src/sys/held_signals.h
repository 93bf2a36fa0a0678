// Holding back the signals that would end a run while a file is half written, so that the
// file work finishes or is undone before the signal takes effect.
#pragma once

#include <signal.h>

// From construction to destruction every signal that ends the program by default and can
// come from outside stays pending: the user's (INT, QUIT, TSTP is not one), other programs'
// (TERM, HUP, USR1, USR2, ALRM, PIPE, the real-time ones) and the system's limits and
// timers (XCPU, XFSZ, VTALRM, PROF, PWR, STKFLT, IO). One that arrived meanwhile is delivered
// as the holder goes. Faults (SEGV, BUS, FPE, ILL, ABRT, TRAP, SYS) come from the program
// itself and cannot wait; KILL and STOP cannot be held at all.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    static const int outside[] = {SIGINT,  SIGQUIT, SIGTERM,   SIGHUP,  SIGUSR1, SIGUSR2,   SIGALRM, SIGPIPE,
                                  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR,  SIGSTKFLT, SIGIO};
    for (const int sig : outside) sigaddset(&held, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};
