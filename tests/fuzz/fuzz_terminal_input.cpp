// Fuzzes the terminal input decoder with any bytes a terminal (or whoever writes to it) may
// send. The bytes decoded as they arrive, a byte at a time and waiting for the rest of every
// sequence, must give the same events as the bytes decoded all at once; every step takes at
// least one byte and none past the end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/terminal_caps.h"
#include "terminal/terminal_input.h"

namespace {

const List<KeySequence>& Keys() {
  static const List<KeySequence> keys = KeySequencesFor(BuiltInXtermCaps());
  return keys;
}

void Note(std::string& events, const InputEvent& e) {
  if (e.Type == InputEvent::Key) events += "k" + std::to_string(e.Keyed.Code) + (e.Keyed.IsText ? "t " : " ");
  if (e.Type == InputEvent::Mouse)
    events += "m" + std::to_string(e.Report.Button) + (e.Report.Press ? "+" : "-") + std::to_string(e.Report.Col) +
              "," + std::to_string(e.Report.Row) + " ";
}

// Decodes what is pending; with `flush`, the time-out has passed and everything is taken.
void DecodePending(std::string& pending, bool utf8, bool flush, std::string& events) {
  size_t at = 0;
  while (at < pending.size()) {
    InputEvent e;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pending.data()) + at;
    const size_t used = DecodeInput(Keys(), utf8, bytes, pending.size() - at, flush, e);
    if (used > pending.size() - at) std::abort();
    if (used == 0) {
      if (flush) std::abort();  // with the time-out past, something must be taken
      break;
    }
    at += used;
    Note(events, e);
  }
  pending.erase(0, at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string whole = input, atOnce;
  DecodePending(whole, utf8, false, atOnce);
  DecodePending(whole, utf8, true, atOnce);
  std::string pending, byByte;
  for (char ch : input) {
    pending += ch;
    DecodePending(pending, utf8, false, byByte);
  }
  DecodePending(pending, utf8, true, byByte);
  if (atOnce != byByte) std::abort();
  return 0;
}
