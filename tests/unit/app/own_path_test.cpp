// Finding the running program's own file. The test program runs a copy of itself under a
// hard name (a trailing space, beside a file of the name without it) and through the dynamic
// loader, and the copy reports what it found.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/own_path.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* ReportVariable = "FOLIO_TEST_REPORT_OWN_PATH";

// In the copy, before any test: writes what OwnProgramPath found to the file the variable
// names, and ends.
__attribute__((constructor)) void ReportWhenACopy() {
  const char* report = std::getenv(ReportVariable);
  if (report == nullptr) return;
  FILE* f = std::fopen(report, "w");
  if (f == nullptr) _exit(1);
  const Text found = OwnProgramPath();
  std::fwrite(found.data(), 1, found.size(), f);
  std::fclose(f);
  _exit(0);
}

// Runs the program (through the loader, when one is given) as a reporting copy, and returns
// what it found.
std::string FoundByCopy(const TempDir& dir, const std::string& program, const std::string& loader = "") {
  const std::string report = dir.Path + "/report";
  std::remove(report.c_str());
  std::vector<std::string> words;
  if (!loader.empty()) words.push_back(loader);
  words.push_back(program);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    setenv(ReportVariable, report.c_str(), 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return TempDir::Read(report);
}

std::string OwnCopy(const TempDir& dir, const std::string& name) {
  const std::string path = dir.Path + "/" + name;
  std::filesystem::copy_file("/proc/self/exe", path);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST(OwnPath, ANameWithATrailingSpaceIsFoundWholeNotTakenForItsNeighbour) {
  TempDir dir;
  const std::string spaced = OwnCopy(dir, "program "), plain = OwnCopy(dir, "program");
  EXPECT_EQ(FoundByCopy(dir, spaced), spaced);
  EXPECT_EQ(FoundByCopy(dir, plain), plain);
}

TEST(OwnPath, ThroughTheDynamicLoaderTheProgramIsFoundNotTheLoader) {
  TempDir dir;
  const std::string program = OwnCopy(dir, "program");
  const std::string loader = "/lib64/ld-linux-x86-64.so.2";
  if (access(loader.c_str(), X_OK) != 0) GTEST_SKIP() << "no loader at " << loader;
  EXPECT_EQ(FoundByCopy(dir, program, loader), program);
}

}  // namespace
