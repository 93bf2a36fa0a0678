// Test-only: linked into folio-reader-hooks, a copy of the reader built for the end-to-end
// tests, and into nothing else; folio-reader and the reader that folio packs never carry it.
// SIGUSR1 makes that copy fault on a write to a page it may not touch, a real crash at a moment
// the test chooses (in the viewer, at a prompt, in the menu), so that a test can see that a
// crash, too, gives the terminal back.
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

volatile int* Untouchable = nullptr;

void FaultNow(int) { *Untouchable = 1; }

__attribute__((constructor)) void InstallCrashHook() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return;
  Untouchable = static_cast<volatile int*>(page);
  // The crash leaves no core file behind.
  const rlimit noCore = {0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  struct sigaction action = {};
  action.sa_handler = FaultNow;
  // Nothing blocked: the fault's SIGSEGV must reach the reader's own handler at once.
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace
