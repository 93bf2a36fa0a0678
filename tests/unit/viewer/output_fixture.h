// The setting for the output commands' tests: a document written straight into a line
// table, the scripted device, and a directory of the test's own as the current directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "screen/grid.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "tests/support/temp_dir.h"

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    ResetReader();
    ActiveDevice = &dev;
    Reader.PrintEnabled = 1;
    Reader.TextFg = 7;
    Reader.TextBg = 1;
    Reader.StatusFg = 0;
    Reader.StatusBg = 3;
    Reader.Lines = &table;
    home = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path);
  }
  void TearDown() override {
    std::filesystem::current_path(home);
    Reader.Lines = nullptr;
    Reader.LineCount = 0;
  }

  // The document's lines, each stored as it stands (up to 81 characters).
  void UseLines(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      table.Slots[i][0] = static_cast<uint8_t>(lines[i].size());
      std::copy(lines[i].begin(), lines[i].end(), table.Slots[i] + 1);
    }
    Reader.LineCount = static_cast<uint16_t>(lines.size());
  }

  // Something on every row, so that a popup's restoring can be seen.
  void FillScreen() {
    for (int row = 1; row <= DesignRows; ++row)
      PutText(1, row, 7, 1, Text(80, static_cast<char>('a' + row % 26)));
  }

  // The names in the test's directory.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the body in a child process and gives back its exit code; the body's ProgramEnd
  // becomes the exit code, as at the end of a real run. A child run as root gives up its
  // rights first when asked, so that a read-only file is read-only to it.
  int InChild(const std::function<void()>& body, bool asNobody = false) {
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      int code = 0;
      if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(250);
      try {
        body();
      } catch (const ProgramEnd& end) {
        code = end.ExitCode;
      } catch (...) {
        code = 251;
      }
      _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  TempDir dir;
  ScriptedDevice dev;
  LineTable table = {};
  std::filesystem::path home;
};
