// The scripted device: replays a test's events and time, records the grid and the printer.
#include "screen/scripted_device.h"

#include "screen/key_codes.h"
#include "text/glyphs.h"
#include "text/utf8.h"

// Plays a test's script as if it were a terminal. Steps wait in Script until a read, a wait or a
// button poll uses them up; a button press also puts its event into Ready, which is read before
// the script goes on. Time moves on as tick steps are used. Reads and waits that need a step and
// find none throw ScriptRanDry.
std::vector<ScriptStep> Typed(const std::string& text) {
  std::vector<ScriptStep> steps;
  // The unsigned type keeps bytes from 128 up positive: 0xE9 becomes 233, not -23.
  for (unsigned char c : text) steps.push_back(TypedChar(c));
  return steps;
}

std::vector<ScriptStep> TypedUtf8(const std::string& utf8) {
  std::vector<ScriptStep> steps;
  for (size_t at = 0; at < utf8.size();) {
    char32_t ch;
    at += DecodeUtf8Step(utf8.data(), at, utf8.size(), ch);
    steps.push_back(TypedChar32(ch == InvalidUtf8 ? U'\uFFFD' : ch));
  }
  return steps;
}

void ScriptedDevice::Add(const std::vector<ScriptStep>& steps) {
  for (const ScriptStep& s : steps) Script.push_back(s);
}

void ScriptedDevice::Present(const ScreenGrid& grid) {
  CopyGrid(grid, LastPresented);
  Shown.emplace_back();
  CopyGrid(grid, Shown.back());
  ++Presents;
}

// The count wraps at midnight: with 1,573,040 ticks a day, 1,573,030 plus 20 gives 10. `n` must
// not be negative, as it is widened to an unsigned type.
void ScriptedDevice::PassTicks(int n) { Tick = static_cast<uint32_t>((Tick + static_cast<uint64_t>(n)) % TicksPerDay); }

// A press sets its button bit and queues an event; a release clears the bit and queues none. Other
// steps stay at the front for the caller to handle.
bool ScriptedDevice::ApplyButtonStep() {
  if (Script.empty()) return false;
  const ScriptStep s = Script.front();
  if (s.What == ScriptStep::Press) {
    Buttons |= static_cast<unsigned>(s.Value);
    Ready.push_back(KeyEvent{static_cast<uint8_t>(s.Value & RightButton ? 132 : 133), false});
  } else if (s.What == ScriptStep::Release) {
    Buttons &= ~static_cast<unsigned>(s.Value);
  } else {
    return false;
  }
  Script.pop_front();
  return true;
}

KeyEvent ScriptedDevice::ReadEvent() {
  for (;;) {
    if (!Ready.empty()) {
      const KeyEvent e = Ready.front();
      Ready.pop_front();
      return e;
    }
    if (Script.empty()) throw ScriptRanDry();
    if (ApplyButtonStep()) continue;
    const ScriptStep s = Script.front();
    Script.pop_front();
    if (s.What == ScriptStep::Ticks) {
      PassTicks(s.Value);
      continue;
    }
    if (s.What == ScriptStep::Resize) {
      // Set before the event is returned, so that a caller reacting to it already gets the new
      // count from TerminalRows.
      Rows = s.Value;
      return KeyEvent{KeyResized, false};
    }
    if (s.What == ScriptStep::Typed) {
      const uint8_t byte = static_cast<uint8_t>(s.Value);
      return KeyEvent{byte, true, Cp437ToUnicode[byte]};
    }
    if (s.What == ScriptStep::TypedUnicode) {
      const char32_t ch = static_cast<char32_t>(s.Value);
      const int byte = Cp437FromUnicode(ch);
      // A character the code page lacks gets the code '?' but keeps its own value in the event, by
      // which ReadKeyCode can tell it from a typed '?'.
      return KeyEvent{static_cast<uint8_t>(byte < 0 ? '?' : byte), true, ch};
    }
    return KeyEvent{static_cast<uint8_t>(s.Value), false};
  }
}

// Only looks and uses up nothing. Ticks and releases do not count, as neither gives ReadEvent an
// event to return.
bool ScriptedDevice::InputWaiting() {
  if (!Ready.empty()) return true;
  if (Script.empty()) return false;
  const ScriptStep::Kind k = Script.front().What;
  return k == ScriptStep::Key || k == ScriptStep::Typed || k == ScriptStep::TypedUnicode || k == ScriptStep::Press ||
         k == ScriptStep::Resize;
}

bool ScriptedDevice::WaitForInput(int timeoutMs) {
  for (;;) {
    if (InputWaiting()) return true;
    if (Script.empty()) throw ScriptRanDry();
    ScriptStep& s = Script.front();
    if (s.What == ScriptStep::Release) {
      ApplyButtonStep();
      continue;
    }
    // A tick step: with a time-out, one tick passes per wait; without, all of them.
    if (timeoutMs < 0) {
      PassTicks(s.Value);
      Script.pop_front();
      continue;
    }
    PassTicks(1);
    // Counts down in the script itself, so Ticks(3) makes three timed waits return false before
    // the next step is seen.
    if (--s.Value <= 0) Script.pop_front();
    return false;
  }
}

void ScriptedDevice::DiscardInput() {
  ++Discards;
  Ready.clear();
  // Stops at the first step that is not a key: from Key, Typed, Ticks(2), Key the last two remain,
  // because that later key has not arrived yet.
  while (!Script.empty() && (Script.front().What == ScriptStep::Key || Script.front().What == ScriptStep::Typed ||
                             Script.front().What == ScriptStep::TypedUnicode))
    Script.pop_front();
}

unsigned ScriptedDevice::MouseButtons() {
  // Each poll lets one press or release of the script happen, so a pause sees a button go
  // down and then, in a later poll, come up.
  if (!ApplyButtonStep() && Buttons != 0) {
    // With nothing left to release the button, a caller polling for that would loop for ever.
    if (Script.empty()) throw ScriptRanDry();
    if (Script.front().What == ScriptStep::Ticks) {
      ScriptStep& s = Script.front();
      // Press, Ticks(3), Release takes five polls: the first sees the button down, three pass a
      // tick each, and the fifth sees it up.
      PassTicks(1);
      if (--s.Value <= 0) Script.pop_front();
    } else if (Script.front().What != ScriptStep::Press && Script.front().What != ScriptStep::Release) {
      // A held button with keys behind it: the keys wait until it is released.
      throw ScriptRanDry();
    }
  }
  return Buttons;
}

int ScriptedDevice::PrintJob(const Text& bytes) {
  if (PrintError != 0) return PrintError;
  PrintedJobs.push_back(bytes);
  return 0;
}
