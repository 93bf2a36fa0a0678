// A document held in memory for the find, go-to-line and help tests: the line table filled
// directly, the document settings set, the scripted device in place, and the viewer run on a
// script of keys.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "screen/grid.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "tests/support/grid_text.h"
#include "viewer/viewer.h"

namespace find_help {


// The colours of the test document: text white on blue, status black on cyan; the match is
// yellow on red.
constexpr int TextFg = 7, TextBg = 1, StatusFg = 0, StatusBg = 3;
inline const uint8_t TextColours = MakeAttr(TextFg, TextBg);
inline const uint8_t StatusColours = MakeAttr(StatusFg, StatusBg);
inline const uint8_t MatchColours = MakeAttr(14, 4);

// Keys followed by a typed text and Enter, as a prompt reads them.
inline std::vector<ScriptStep> KeyThenLine(int key, const std::string& typed) {
  std::vector<ScriptStep> steps{Key(key)};
  for (const ScriptStep& s : Typed(typed)) steps.push_back(s);
  steps.push_back(Key(KeyEnter));
  return steps;
}

class FindHelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    ResetReader();
    ActiveDevice = &dev;
  }
  void TearDown() override {
    Reader.Lines = nullptr;
    Reader.LineCount = 0;
    ActiveDevice = nullptr;
  }

  // The document's lines; each keeps its first 81 characters, as the table does.
  void Load(const std::vector<std::string>& lines, uint8_t printEnabled = 1) {
    table = std::make_unique<LineTable>();
    const size_t count = lines.size() < MaxLines ? lines.size() : MaxLines;
    for (size_t i = 0; i < count; ++i) {
      const size_t length = lines[i].size() < MaxLineLength ? lines[i].size() : MaxLineLength;
      table->Slots[i][0] = static_cast<uint8_t>(length);
      for (size_t k = 0; k < length; ++k) table->Slots[i][k + 1] = static_cast<uint8_t>(lines[i][k]);
    }
    Reader.Lines = table.get();
    Reader.LineCount = static_cast<uint16_t>(count);
    Reader.PrintEnabled = printEnabled;
    Reader.TextFg = TextFg;
    Reader.TextBg = TextBg;
    Reader.StatusFg = StatusFg;
    Reader.StatusBg = StatusBg;
  }

  // Script pieces are added in order; Mark() is the index of the screen that will be shown
  // when the next piece's first key is read (one screen per key read, typed keys included).
  size_t Mark() const { return added; }
  void Then(const std::vector<ScriptStep>& steps) {
    dev.Add(steps);
    added += steps.size();
  }
  void Then(ScriptStep step) { Then(std::vector<ScriptStep>{step}); }

  // Runs the viewer over the script, which must end it and be used up exactly.
  void View() {
    ViewLines();
    EXPECT_EQ(dev.StepsLeft(), 0u) << "the viewer ended before the script did";
  }
  const ScreenGrid& Shown(size_t k) const { return dev.Shown.at(k); }

  // A prompt just opened on screen k: its label over the first width columns of the status
  // row (the rest of the status line as it was on the first screen), all in the status
  // colours, and the hidden cursor at column 8 of row 25.
  void ExpectPromptOpen(size_t k, const std::string& label, int width) const {
    const Text status = RowText(25, Shown(0));
    const ScreenGrid& open = Shown(k);
    EXPECT_EQ(RowText(25, open), PadRight(label, width, ' ') + status.substr(static_cast<size_t>(width)));
    EXPECT_EQ(RowAttr(25, 1, 80, open), StatusColours);
    EXPECT_EQ(open.Cursor.Col, 8);
    EXPECT_EQ(open.Cursor.Row, 25);
    EXPECT_FALSE(open.Cursor.Visible) << "the cursor stays hidden in the viewer's prompts";
  }

  ScriptedDevice dev;
  std::unique_ptr<LineTable> table;
  size_t added = 0;
};

// n lines "Line 1", "Line 2", ..., with some lines replaced.
inline std::vector<std::string> LinesWith(int n, const std::vector<std::pair<int, std::string>>& replaced) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back("Line " + std::to_string(i));
  for (const auto& [number, text] : replaced) lines[static_cast<size_t>(number - 1)] = text;
  return lines;
}

}  // namespace find_help
