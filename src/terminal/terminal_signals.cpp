// Signal handlers that give the terminal back on every way out, and take it again after a
// stop.
#include "terminal/terminal_signals.h"

#include <errno.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "sys/write_all.h"
#include "terminal/reserved_signals.h"

volatile sig_atomic_t TerminalResumed = 0;
volatile sig_atomic_t TerminalResized = 0;

namespace {

// The sequences live in fixed buffers: a handler may run while the program updates them, so
// the program writes the spare copy and then switches the index.
constexpr size_t SequenceSize = TerminalSequenceSize;
struct Sequences {
  char Leave[SequenceSize];
  char EnterHidden[SequenceSize];
  char EnterShown[SequenceSize];
};
Sequences Prepared[2];
volatile sig_atomic_t Current = 0;
volatile sig_atomic_t HaveSequences = 0;

int TerminalFd = -1;
termios UserMode, ProgramMode;
volatile sig_atomic_t HaveUserMode = 0, HaveProgramMode = 0;
volatile sig_atomic_t CursorHidden = 0;
// Set by the stop handler once it has taken the terminal again, so that the SIGCONT which
// follows does not do it twice.
volatile sig_atomic_t JustResumed = 0;

// Every signal whose default would end the program with the terminal still taken: the first
// three are the user's ways out, the rest come from other programs or the system (the
// real-time signals are added at installation, as their numbers are known only then).
const int EndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGUSR1,  SIGUSR2, SIGALRM,
                             SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGPWR,  SIGSTKFLT};
const int CrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
// Signals that would end the program with a core dump, like a crash, but that come from
// outside as often as from a fault: caught only when the program was not started with them
// ignored.
const int CoreSignals[] = {SIGTRAP, SIGSYS};
bool Installed = false;
struct sigaction OldActions[NSIG];
sigset_t WaitSet, MaskBefore;

void WriteToTerminal(const char* bytes) { WriteAll(TerminalFd, bytes, strlen(bytes)); }

// The handlers change the mode at once (TCSANOW): waiting for output to drain could block a
// handler for good on a terminal stopped by Ctrl-S. Output already queued is kept.
void EnterTerminalAgain() {
  if (HaveProgramMode) tcsetattr(TerminalFd, TCSANOW, &ProgramMode);
  if (HaveSequences) {
    const Sequences& s = Prepared[Current];
    WriteToTerminal(CursorHidden ? s.EnterHidden : s.EnterShown);
  }
  TerminalResumed = 1;
}

void OnEndingSignal(int sig) {
  LeaveTerminalNow();
  _exit(128 + sig);
}

void OnCrash(int sig) {
  LeaveTerminalNow();
  signal(sig, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

void OnStop(int) {
  const int savedErrno = errno;
  LeaveTerminalNow();
  signal(SIGTSTP, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(SIGTSTP);
  // Here the program goes on again.
  sigprocmask(SIG_BLOCK, &only, nullptr);
  struct sigaction again = {};
  again.sa_handler = OnStop;
  sigfillset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  EnterTerminalAgain();
  JustResumed = 1;
  errno = savedErrno;
}

// A stop that the program did not see coming (SIGSTOP): the shell may have changed the
// terminal's mode meanwhile.
void OnContinue(int) {
  const int savedErrno = errno;
  if (JustResumed)
    JustResumed = 0;
  else
    EnterTerminalAgain();
  errno = savedErrno;
}

void OnResize(int) { TerminalResized = 1; }

void Catch(int sig, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  // No other of these handlers may run inside one; the interrupted read reports EINTR.
  sigfillset(&action.sa_mask);
  sigaction(sig, &action, &OldActions[sig]);
}

// A signal that the program was started with ignored (as nohup does) or already handles keeps
// what it had.
void CatchIfDefault(int sig, void (*handler)(int)) {
  sigaction(sig, nullptr, &OldActions[sig]);
  if ((OldActions[sig].sa_flags & SA_SIGINFO) != 0 || OldActions[sig].sa_handler != SIG_DFL) return;
  Catch(sig, handler);
}

void CopySequence(char* to, const char* from) {
  const size_t length = strlen(from);
  const size_t n = length < SequenceSize - 1 ? length : SequenceSize - 1;
  memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

void InstallTerminalSignals(int terminalFd) {
  if (Installed) return;
  TerminalFd = terminalFd;
  if (tcgetattr(terminalFd, &UserMode) == 0) HaveUserMode = 1;
  for (int sig : EndingSignals) CatchIfDefault(sig, OnEndingSignal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) CatchIfDefault(sig, OnEndingSignal);
  CatchReservedSignals(OnEndingSignal);
  for (int sig : CrashSignals) Catch(sig, OnCrash);
  for (int sig : CoreSignals) CatchIfDefault(sig, OnCrash);
  Catch(SIGWINCH, OnResize);
  // A write past the file size limit then fails with EFBIG, which the save reports (error
  // 101), instead of the signal's default ending the program with the terminal taken.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &OldActions[SIGXFSZ]);
  Catch(SIGTSTP, OnStop);
  Catch(SIGCONT, OnContinue);
  sigemptyset(&WaitSet);
  sigaddset(&WaitSet, SIGWINCH);
  sigaddset(&WaitSet, SIGTSTP);
  sigaddset(&WaitSet, SIGCONT);
  sigprocmask(SIG_BLOCK, &WaitSet, &MaskBefore);
  Installed = true;
}

void SetTerminalSequences(const char* leave, const char* enterHidden, const char* enterShown) {
  const int spare = 1 - Current;
  CopySequence(Prepared[spare].Leave, leave);
  CopySequence(Prepared[spare].EnterHidden, enterHidden);
  CopySequence(Prepared[spare].EnterShown, enterShown);
  Current = spare;
  HaveSequences = 1;
}

void SaveProgramMode() {
  if (tcgetattr(TerminalFd, &ProgramMode) == 0) HaveProgramMode = 1;
}

void NoteCursorHidden(bool hidden) { CursorHidden = hidden ? 1 : 0; }

void LeaveTerminalNow() {
  if (TerminalFd < 0) return;
  if (HaveSequences) WriteToTerminal(Prepared[Current].Leave);
  if (HaveUserMode) tcsetattr(TerminalFd, TCSANOW, &UserMode);
}

void RemoveTerminalSignals() {
  if (!Installed) return;
  HaveSequences = 0;
  HaveProgramMode = 0;
  if (HaveUserMode) tcsetattr(TerminalFd, TCSADRAIN, &UserMode);
  for (int sig : EndingSignals) sigaction(sig, &OldActions[sig], nullptr);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaction(sig, &OldActions[sig], nullptr);
  RestoreReservedSignals();
  for (int sig : CrashSignals) sigaction(sig, &OldActions[sig], nullptr);
  for (int sig : CoreSignals) sigaction(sig, &OldActions[sig], nullptr);
  sigaction(SIGWINCH, &OldActions[SIGWINCH], nullptr);
  sigaction(SIGXFSZ, &OldActions[SIGXFSZ], nullptr);
  sigaction(SIGTSTP, &OldActions[SIGTSTP], nullptr);
  sigaction(SIGCONT, &OldActions[SIGCONT], nullptr);
  sigprocmask(SIG_SETMASK, &MaskBefore, nullptr);
  Installed = false;
}

const sigset_t& WaitMask() { return MaskBefore; }
