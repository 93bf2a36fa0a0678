// Which machine a reader program is for, as its ELF header says, and the names the command
// line and the manifest give the machines.
#pragma once

#include <cstdint>
#include <string>

enum class ReaderArch : uint8_t { Unknown, X86_64, AArch64 };

// The machine of the ELF program at the front of the bytes. Unknown, with why (a sentence
// without a full stop), when the bytes do not begin with the header of a 64-bit little-endian
// Linux executable for x86-64 or aarch64.
ReaderArch ProgramArch(const std::string& bytes, std::string& why);

// "x86_64", "aarch64"; "unknown".
const char* ArchName(ReaderArch arch);

// The machine of a name: "x86_64" or "aarch64", or Debian's "amd64" and "arm64".
bool ArchFromName(const std::string& name, ReaderArch& arch);

// The machine this folio runs on, whose reader it builds when nothing else is asked for.
ReaderArch ThisMachine();
