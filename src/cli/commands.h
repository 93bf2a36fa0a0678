// The four commands of folio, each given its parsed arguments; each returns the exit status
// and says what went wrong on standard error, one line a problem.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

struct BuildArguments {
  std::string Output;
  std::vector<std::string> Inputs;
  std::string StubPath;  // empty: the reader that folio carries
  std::string Arch;      // the machine of the reader ("x86_64", "aarch64"); empty: not given
  bool ForThisMachine = false;  // folio view runs the reader here, whatever the manifest says
  std::map<std::string, std::string> Settings;  // given options by name ("text-colours")
  std::optional<bool> Print;
  std::optional<bool> Markdown;  // set: every input is Markdown
};

struct ExtractArguments {
  std::string File;
  std::string Directory = ".";  // "-": standard output
  std::string Encoding = "utf-8";
  size_t Document = 0;  // 0: all of them
};

int RunBuild(const BuildArguments& args);
int RunList(const std::string& file);
int RunCheck(const std::string& file);
int RunExtract(const ExtractArguments& args);
