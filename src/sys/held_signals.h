// Holding back the signals that end a run while a file is half written, so that the file
// work finishes or is undone before the signal takes effect.
#pragma once

#include <signal.h>

// From construction to destruction SIGINT, SIGTERM, SIGHUP and SIGQUIT stay pending; one
// that arrived meanwhile is delivered as the holder goes.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigaddset(&held, SIGQUIT);
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t before_;
};
