// Reader files made by hand for end-to-end tests: a real reader program in front, then a
// container built by tests/support/reader_file.h, then a sum that fits. They hold what the
// packer would never write (any byte in a line, damaged offsets) or stand behind another
// build of the reader than the one the packer carries.
#pragma once

#include <string>
#include <vector>

#include "tests/support/reader_file.h"
#include "tests/support/temp_dir.h"

// The file with the program written over its stand-in front part and the sum made to fit.
inline std::string BehindProgram(const std::string& program, std::string file) {
  file.replace(0, program.size(), program);
  file.erase(file.size() - SumSize);
  AppendSum(file);
  return file;
}

inline std::string CraftedSingle(const std::string& programPath, const TestDocument& d) {
  const std::string program = TempDir::Read(programPath);
  return BehindProgram(program, SingleFormFile(d, program.size()));
}

inline std::string CraftedCatalogue(const std::string& programPath, const TestCatalogue& c,
                                    const std::vector<TestDocument>& docs) {
  const std::string program = TempDir::Read(programPath);
  return BehindProgram(program, CatalogueFile(c, docs, program.size()));
}
