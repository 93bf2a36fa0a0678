// The screen benchmark's start and waits over the shared pseudo-terminal driver.
#include "bench/pty_session.h"

#include <cstdio>

bool StartSession(PtySession& s, const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::string error;
  if (s.Launch(argv, env, SessionCols, SessionRows, false, error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

// Each Pump that reports output restarts the quiet period. Quiet is tested before the limit, so a
// pass that meets both returns true.
bool WaitQuiet(PtySession& s, int quietMs, int limitMs) {
  const int64_t limit = NowNs() + int64_t(limitMs) * 1000000;
  int64_t quietFrom = NowNs();
  for (;;) {
    if (s.Pump(1)) quietFrom = NowNs();
    const int64_t now = NowNs();
    if (now - quietFrom >= int64_t(quietMs) * 1000000) return true;
    if (now >= limit || !s.Running()) return false;
  }
}

bool WaitFor(PtySession& s, const std::function<bool()>& done, int quietMs, int limitMs) {
  const int64_t limit = NowNs() + int64_t(limitMs) * 1000000;
  while (!done()) {
    s.Pump(1);
    // The last Pump may have brought the awaited output, so done() is asked once more; this path
    // skips the quiet wait.
    if (NowNs() >= limit || !s.Running()) return done();
  }
  // The quiet wait gets what remains of limitMs, but at least quietMs: with 40 and 10000, a page
  // complete after 9990 ms leaves 10, raised to 40, so the whole call can overrun limitMs.
  const int64_t left = (limit - NowNs()) / 1000000;
  return WaitQuiet(s, quietMs, left > quietMs ? static_cast<int>(left) : quietMs);
}

std::string CursorKey(const PtySession& s, char final) {
  switch (final) {
    case 'A': return s.KeyBytes(TermKey::Up);
    case 'B': return s.KeyBytes(TermKey::Down);
    case 'C': return s.KeyBytes(TermKey::Right);
    // Any final other than A, B or C gives Left.
    default: return s.KeyBytes(TermKey::Left);
  }
}

std::string RowText(const PtySession& s, int row) {
  const std::string text = s.RowText(row);
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string ScreenDump(const PtySession& s) {
  std::string text;
  // Rows count from 1.
  for (int r = 1; r <= SessionRows; ++r) text += "  |" + RowText(s, r) + "\n";
  return text;
}
