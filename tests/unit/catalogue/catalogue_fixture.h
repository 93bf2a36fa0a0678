// A catalogue file opened as the reader opens it, and a device that keeps every screen it
// was shown, so that a test can look at the menu and at the viewer in one run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/key_codes.h"
#include "catalogue/catalogue.h"
#include "runtime/heap.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "tests/support/reader_file.h"
#include "tests/support/temp_dir.h"

// Each key read presents the grid first, so Shown[k] is the screen at the k-th key read.
struct RecordingDevice : ScriptedDevice {
  using ScriptedDevice::ScriptedDevice;
  void Present(const ScreenGrid& grid) override {
    ScriptedDevice::Present(grid);
    Shown.push_back(grid);
    HeapAtRead.push_back(HeapInUse);
  }
  std::vector<ScreenGrid> Shown;
  std::vector<size_t> HeapAtRead;
};

enum : uint8_t { KeySpace = 32 };

// The box of 40-column titles: frame columns 18 and 63, the pointer in column 20.
constexpr int ListLeftFrame = 18, ListRightFrame = 63, ListPointerCol = 20;

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void TearDown() override {
    ResetReader();
    ReleaseAllBlocks();
  }
  // A fresh run: no file, no blocks, a blank screen (also between the cases of a table).
  void Restart() {
    ResetReader();
    ReleaseAllBlocks();
    ResetRuntime();
  }

  // Writes the catalogue, opens it as the start-up does, and runs the menu on the script.
  void RunMenu(const TestCatalogue& c, const std::vector<TestDocument>& docs, const std::vector<ScriptStep>& script) {
    OpenCatalogue(c, docs);
    Device.Add(script);
    ShowCatalogue();
  }
  void OpenCatalogue(const TestCatalogue& c, const std::vector<TestDocument>& docs) {
    Reader.ProgramPath = Dir.Write("reader", CatalogueFile(c, docs));
    Reader.DataStart = 1024;
    ActiveDevice = &Device;
    OpenContainer();
  }

  TempDir Dir;
  RecordingDevice Device;
};

// n documents "Document 1" ... with three numbered lines each, "D<i> line <k>".
inline std::vector<TestDocument> NumberedDocuments(int n) {
  std::vector<TestDocument> docs;
  for (int i = 1; i <= n; ++i) {
    TestDocument d;
    d.Title = "Document " + std::to_string(i);
    d.Lines = NumberedLines(3, "D" + std::to_string(i) + " line ");
    docs.push_back(d);
  }
  return docs;
}

inline std::vector<ScriptStep> Keys(const std::vector<int>& codes) {
  std::vector<ScriptStep> steps;
  for (int c : codes) steps.push_back(Key(c));
  return steps;
}
