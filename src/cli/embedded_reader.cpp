// Finding the carried reader program of a machine.
#include "cli/embedded_reader.h"

#include <cstdint>

// C linkage keeps these names unmangled, so the definitions must carry the same plain symbols. The
// arrays have no length here, hence a size beside each.
extern "C" const unsigned char FolioReaderX86_64[];
extern "C" const uint64_t FolioReaderX86_64Size;
extern "C" const unsigned char FolioReaderAArch64[];
extern "C" const uint64_t FolioReaderAArch64Size;

namespace {

struct CarriedProgram {
  ReaderArch Arch;
  const unsigned char* Bytes;
  // A reference, so the size is read when CarriedReader runs and not copied into the table.
  const uint64_t& Size;
  const char* Missing;  // why the build made none, when it is empty
};

const CarriedProgram Carried[] = {
    {ReaderArch::X86_64, FolioReaderX86_64, FolioReaderX86_64Size, FOLIO_READER_MISSING_X86_64},
    {ReaderArch::AArch64, FolioReaderAArch64, FolioReaderAArch64Size, FOLIO_READER_MISSING_AARCH64},
};

}  // namespace

bool CarriedReader(ReaderArch arch, std::string& program, std::string& error) {
  for (const CarriedProgram& c : Carried) {
    if (c.Arch != arch) continue;
    // A machine can have a row and still no program; Missing then gives the reason, and program
    // stays untouched.
    if (c.Size == 0) {
      error = std::string("this folio was built without the ") + ArchName(arch) + " reader: " + c.Missing;
      return false;
    }
    program.assign(reinterpret_cast<const char*>(c.Bytes), c.Size);
    return true;
  }
  // ReaderArch::Unknown ends here too, as no row has it.
  error = "this folio carries no reader for this machine";
  return false;
}
