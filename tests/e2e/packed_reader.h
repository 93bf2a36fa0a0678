// Reader files for end-to-end tests, made by the real packer.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// Runs `folio build -o DIR/NAME --format FORMAT ARGS...`; the reader's path, or "" (with a test
// failure). The tests of the behaviours both formats share run on format 1 files, which must
// keep working as they always have; format 2 has tests of its own.
inline std::string PackWithFolio(const TempDir& dir, const std::vector<std::string>& args,
                                 const std::string& name = "reader", int format = 1) {
  const std::string output = dir.Path + "/" + name;
  std::vector<std::string> words = {FOLIO_PACKER_PROGRAM, "build", "-o", output, "--format", std::to_string(format)};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "folio build failed";
    return "";
  }
  return output;
}

// A text of n lines "Line 1" ... "Line n", written as DIR/NAME.
inline std::string NumberedText(const TempDir& dir, int n, const std::string& name = "text.txt") {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "Line " + std::to_string(i) + "\n";
  return dir.Write(name, text, 0644);
}
