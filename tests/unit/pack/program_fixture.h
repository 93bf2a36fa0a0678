// A stand-in for the reader program in front of test files: an x86-64 ELF header, filler
// bytes and the DataStart mark with a stamp, as the reader build leaves them.
#pragma once

#include <elf.h>

#include <cstring>
#include <string>

#include "store/data_start.h"
#include "store/format.h"
#include "tests/support/reader_file.h"

// The front of an ELF header as a 64-bit little-endian executable for the machine has it:
// all that the packer reads of a program's header.
inline void PutElfHeader(std::string& program, uint16_t machine = EM_X86_64) {
  Elf64_Ehdr header = {};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_machine = machine;
  program.replace(0, sizeof header, reinterpret_cast<const char*>(&header), sizeof header);
}

inline std::string ProgramWithStamp(size_t length, uint32_t stamp, size_t markAt = 100) {
  std::string program = TestStub(length);
  PutElfHeader(program);
  program.replace(markAt, DataStartMarkerLength, DataStartMarker, DataStartMarkerLength);
  uint8_t b[4];
  PutU32(b, stamp);
  program.replace(markAt + DataStartMarkerLength, 4, reinterpret_cast<const char*>(b), 4);
  return program;
}

inline std::string FakeProgram(size_t length = 1024) {
  return ProgramWithStamp(length, static_cast<uint32_t>(length));
}

// A file built by the test support's own writer, given the stamp it lacks and its sum again.
inline std::string Stamped(std::string file, size_t programLength = 1024) {
  const std::string program = FakeProgram(programLength);
  file.replace(0, programLength, program);
  file.resize(file.size() - 4);
  AppendSum(file);
  return file;
}

// Puts the sum right again after a test has changed a file on purpose.
inline void Resum(std::string& file) {
  file.resize(file.size() - 4);
  AppendSum(file);
}
