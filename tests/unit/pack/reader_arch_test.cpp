// The machine of a reader program from its ELF header, for headers whole, cut short and for
// other machines, and the names the command line and the manifest give the machines.
#include <gtest/gtest.h>

#include <string>

#include "pack/reader_arch.h"
#include "tests/unit/pack/program_fixture.h"

namespace {

// Puts the header over the front of 200 filler bytes. The filler alone serves as the case without
// a header.
std::string Header(uint16_t machine) {
  std::string program = TestStub(200);
  PutElfHeader(program, machine);
  return program;
}

TEST(ReaderArchTest, TheHeaderNamesTheMachineOrSaysWhyItNamesNone) {
  struct ArchCase {
    const char* Name;
    std::string Bytes;
    ReaderArch Arch;
    const char* Why;  // a piece of the reason; "" for a known machine
  };
  // Both programs name a machine that is otherwise known, and only one identification byte is
  // changed after the header is written. This shows that class and byte order are checked as well
  // as the machine number.
  std::string bigEndian = Header(EM_AARCH64), thirtyTwo = Header(EM_X86_64);
  bigEndian[EI_DATA] = ELFDATA2MSB;
  thirtyTwo[EI_CLASS] = ELFCLASS32;
  // The machine number is a 16-bit little-endian field. EM_X86_64 is 0x3E, so 0x3E00 has that
  // value in the wrong byte and must be reported as 15872, not taken for x86-64. The 64-bit header
  // is 64 bytes long, so the cut at 63 leaves it one byte short.
  const ArchCase cases[] = {
      {"x86-64", Header(EM_X86_64), ReaderArch::X86_64, ""},
      {"aarch64", Header(EM_AARCH64), ReaderArch::AArch64, ""},
      {"32-bit ARM", Header(EM_ARM), ReaderArch::Unknown, "machine 40, neither"},
      {"machine number in the high byte", Header(0x3E00), ReaderArch::Unknown, "machine 15872"},
      {"big-endian", bigEndian, ReaderArch::Unknown, "not a 64-bit little-endian"},
      {"32-bit", thirtyTwo, ReaderArch::Unknown, "not a 64-bit little-endian"},
      {"no header", TestStub(200), ReaderArch::Unknown, "not an ELF executable"},
      {"empty", "", ReaderArch::Unknown, "not an ELF executable"},
      {"the magic alone", "\x7F" "ELF", ReaderArch::Unknown, "not an ELF executable"},
      {"a header cut before its end", Header(EM_X86_64).substr(0, 63), ReaderArch::Unknown, "not an ELF executable"},
  };
  for (const ArchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starts with text in it, so that the check for a known machine proves ProgramArch empties the
    // reason and doesn't merely leave it alone.
    std::string why = "left over";
    EXPECT_EQ(ProgramArch(c.Bytes, why), c.Arch);
    // An empty piece would be found in any string, so the known machines need a comparison with
    // the empty string instead of a search.
    if (c.Why[0] == '\0') {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.Why), std::string::npos) << why;
    }
  }
}

TEST(ReaderArchTest, MachinesByTheirNamesAndDebiansAndNothingElse) {
  const std::pair<const char*, ReaderArch> known[] = {{"x86_64", ReaderArch::X86_64},
                                                      {"amd64", ReaderArch::X86_64},
                                                      {"aarch64", ReaderArch::AArch64},
                                                      {"arm64", ReaderArch::AArch64}};
  for (const auto& [name, arch] : known) {
    SCOPED_TRACE(name);
    ReaderArch found = ReaderArch::Unknown;
    EXPECT_TRUE(ArchFromName(name, found));
    EXPECT_EQ(found, arch);
  }
  // Names must match exactly: a hyphen for the underscore, a capital X or a trailing space is
  // enough for a refusal.
  for (const char* name : {"", "x86-64", "X86_64", "arm", "aarch64 ", "i386", "unknown"}) {
    SCOPED_TRACE(name);
    ReaderArch found = ReaderArch::AArch64;
    EXPECT_FALSE(ArchFromName(name, found));
  }
  // Two spellings are read for each machine but only one is given back, so a name read as arm64
  // comes out as aarch64.
  EXPECT_STREQ(ArchName(ReaderArch::X86_64), "x86_64");
  EXPECT_STREQ(ArchName(ReaderArch::AArch64), "aarch64");
}

}  // namespace
