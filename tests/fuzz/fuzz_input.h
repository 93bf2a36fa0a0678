// The layout of a fuzz_reader input: a small prefix that steers the run, then the bytes of
// the reader file itself. Shared by the target and by the seed maker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Byte 0: flags; bytes 1 to 4: DataStart, little-endian; the rest: the program's own file.
constexpr size_t ReaderInputPrefix = 5;
// When set, the file's last four bytes are replaced by its true sum before the run, so that
// a mutated file still passes the self-test and reaches the container and the viewer.
constexpr uint8_t RepairSumFlag = 1;

inline std::string ReaderInput(const std::string& file, uint32_t dataStart, uint8_t flags) {
  std::string input(1, static_cast<char>(flags));
  for (int i = 0; i < 4; ++i) input.push_back(static_cast<char>(dataStart >> (8 * i)));
  return input + file;
}
