// Reading the machine out of a reader program's ELF header.
#include "pack/reader_arch.h"

#include <elf.h>

#include <cstddef>
#include <cstring>

namespace {

struct ArchEntry {
  ReaderArch Arch;
  const char* Name;
  const char* DebianName;
  uint16_t Machine;  // e_machine
};

// ProgramArch, ArchName and ArchFromName all search this table. A machine added here also needs
// its ReaderArch value, a branch in ThisMachine and a place in ProgramArch's last message.
constexpr ArchEntry Arches[] = {
    {ReaderArch::X86_64, "x86_64", "amd64", EM_X86_64},
    {ReaderArch::AArch64, "aarch64", "arm64", EM_AARCH64},
};

// The header is outside input like the rest of the file: every field is read through this,
// inside the bytes.
uint16_t U16At(const std::string& bytes, size_t at) {
  // The low byte comes first: 0x3E 0x00 is 62. The casts to uint8_t keep a byte above 0x7F from
  // being extended as a negative char.
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

}  // namespace

ReaderArch ProgramArch(const std::string& bytes, std::string& why) {
  why.clear();
  // The size is tested first, so the comparison and the reads of header fields below stay inside
  // the bytes.
  if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) {
    why = "the program at its front is not an ELF executable";
    return ReaderArch::Unknown;
  }
  // Has to come before e_machine is read: U16At assumes little-endian order, and the offset is
  // that of the 64-bit header.
  if (bytes[EI_CLASS] != ELFCLASS64 || bytes[EI_DATA] != ELFDATA2LSB) {
    why = "the program at its front is not a 64-bit little-endian ELF executable";
    return ReaderArch::Unknown;
  }
  const uint16_t machine = U16At(bytes, offsetof(Elf64_Ehdr, e_machine));
  for (const ArchEntry& a : Arches)
    if (a.Machine == machine) return a.Arch;
  why = "the program at its front is an ELF executable for machine " + std::to_string(machine) +
        ", neither x86_64 (62) nor aarch64 (183)";
  return ReaderArch::Unknown;
}

const char* ArchName(ReaderArch arch) {
  for (const ArchEntry& a : Arches)
    if (a.Arch == arch) return a.Name;
  return "unknown";
}

// The comparison is exact, case included, and arch keeps its value when the name is unknown.
bool ArchFromName(const std::string& name, ReaderArch& arch) {
  for (const ArchEntry& a : Arches)
    if (name == a.Name || name == a.DebianName) {
      arch = a.Arch;
      return true;
    }
  return false;
}

// Settled by the target that folio is compiled for, not by asking the system at run time.
ReaderArch ThisMachine() {
#if defined(__aarch64__)
  return ReaderArch::AArch64;
#elif defined(__x86_64__)
  return ReaderArch::X86_64;
#else
  return ReaderArch::Unknown;
#endif
}
