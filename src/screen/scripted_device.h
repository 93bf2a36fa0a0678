// The device for tests: a script of input events and passing time in, the grid out.
// A wait that finds the script used up fails at once (it throws ScriptRanDry), so a test
// never hangs.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/device.h"

struct ScriptRanDry : std::runtime_error {
  ScriptRanDry() : std::runtime_error("the input script ran dry") {}
};

struct ScriptStep {
  enum Kind { Key, Typed, TypedUnicode, Ticks, Press, Release, Resize } What;
  // key code, typed byte, typed Unicode character, tick count, button bits, or the
  // terminal's rows
  int Value;
};

// Script builders.
inline ScriptStep Key(int code) { return {ScriptStep::Key, code}; }
inline ScriptStep TypedChar(int byte) { return {ScriptStep::Typed, byte}; }
// n timer ticks pass with no input.
inline ScriptStep Ticks(int n) { return {ScriptStep::Ticks, n}; }
// A button goes down (the press event 133 or 132 is then waiting) or up again.
inline ScriptStep Press(unsigned button) { return {ScriptStep::Press, static_cast<int>(button)}; }
inline ScriptStep Release(unsigned button) { return {ScriptStep::Release, static_cast<int>(button)}; }
// The terminal gets this many rows; KeyResized is then the next event.
inline ScriptStep Resized(int rows) { return {ScriptStep::Resize, rows}; }
// A Unicode character typed, as the terminal's key decoder gives it.
inline ScriptStep TypedChar32(char32_t ch) { return {ScriptStep::TypedUnicode, static_cast<int>(ch)}; }
// Each character of a plain text as a typed key.
std::vector<ScriptStep> Typed(const std::string& text);
// Each character of UTF-8 text as a typed key (a malformed sequence is typed as U+FFFD).
std::vector<ScriptStep> TypedUtf8(const std::string& utf8);

class ScriptedDevice : public Device {
 public:
  ScriptedDevice() = default;
  explicit ScriptedDevice(std::vector<ScriptStep> script) { Add(script); }
  void Add(const std::vector<ScriptStep>& steps);
  void Add(ScriptStep step) { Script.push_back(step); }

  void Present(const ScreenGrid& grid) override;
  KeyEvent ReadEvent() override;
  bool WaitForInput(int timeoutMs) override;
  bool InputWaiting() override;
  void DiscardInput() override;
  uint32_t TickCount() override { return Tick; }
  unsigned MouseButtons() override;
  void ResetButtonReleases(int button) override { ReleaseResets.push_back(button); }
  bool HasMouse() override { return MouseAttached; }
  int TerminalRows() override { return Rows; }
  bool PrinterReady() override { return PrinterIsReady; }
  int PrintJob(const Text& bytes) override;

  // What the test sets.
  uint32_t Tick = 0;
  bool MouseAttached = true;
  bool PrinterIsReady = true;
  int Rows = DesignRows;  // the terminal's rows, as the grid should have them
  int PrintError = 0;  // errno that PrintJob reports, 0 for success

  // What the test reads.
  std::vector<std::string> PrintedJobs;
  std::vector<int> ReleaseResets;
  ScreenGrid LastPresented = {};
  // Every grid presented, in order: Shown[k] is the screen as it stood when the k-th wait
  // for input began.
  std::vector<ScreenGrid> Shown;
  int Presents = 0;
  int Discards = 0;
  unsigned Buttons = 0;
  size_t StepsLeft() const { return Script.size() + Ready.size(); }

 private:
  void PassTicks(int n);
  // Applies a press or release at the front of the script; true when one was applied.
  bool ApplyButtonStep();

  std::deque<ScriptStep> Script;
  std::deque<KeyEvent> Ready;  // events already arrived (button presses)
};
