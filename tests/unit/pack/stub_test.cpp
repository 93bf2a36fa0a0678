// The reader program's DataStart stamp: written by the build, checked by the packer.
#include <gtest/gtest.h>

#include <string>

#include "pack/file_io.h"
#include "pack/stub.h"
#include "tests/unit/pack/program_fixture.h"

namespace {

struct StubCase {
  const char* Name;
  std::string Program;
  const char* Complaint;  // nullptr: accepted
};

TEST(ReaderProgramTest, OnlyAProgramStampedWithItsOwnLengthIsAccepted) {
  // The first mark, at 100, carries the right stamp, so this program is refused only because a
  // second mark stands at 1500.
  std::string twoMarks = FakeProgram(2000);
  twoMarks.replace(1500, DataStartMarkerLength, DataStartMarker, DataStartMarkerLength);
  // The first 10 bytes of the mark go at 190 and the other 6 are appended, which makes 206 bytes.
  // The 16-byte mark is whole, but nothing is left behind it for the 4-byte stamp.
  std::string cutMark = TestStub(200);
  cutMark.replace(190, 10, DataStartMarker, 10);
  cutMark += std::string(DataStartMarker + 10, 6);
  const StubCase cases[] = {
      {"stamped with its length", FakeProgram(1500), nullptr},
      {"no mark", TestStub(1500), "it has no DataStart mark"},
      {"never stamped", ProgramWithStamp(1500, 0), "says 0 bytes but the program has 1500 (it was never stamped)"},
      {"stripped after stamping", ProgramWithStamp(1400, 1500), "says 1500 bytes but the program has 1400"},
      {"two marks", twoMarks, "occurs 2 times"},
      {"mark at the very end", cutMark, "cut off"},
  };
  for (const StubCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string error;
    EXPECT_EQ(CheckReaderProgram(c.Program, "stub", error), c.Complaint == nullptr);
    if (c.Complaint) {
      EXPECT_NE(error.find(c.Complaint), std::string::npos) << error;
      // Each complaint starts with the name passed to CheckReaderProgram, so the message says
      // which program was refused.
      EXPECT_EQ(error.substr(0, 6), "stub: ");
    }
  }
}

TEST(ReaderProgramTest, StampingWritesTheLengthBehindTheMarkAndNothingElse) {
  // The mark is put at 1234 instead of the usual 100, so the stamping has to search for it. The
  // stamp takes up bytes 1250 to 1253, and the comparisons below cover everything before and after
  // them.
  std::string program = ProgramWithStamp(3000, 0, 1234);
  const std::string before = program;
  std::string error;
  ASSERT_TRUE(StampReaderProgram(program, "reader", error)) << error;
  EXPECT_EQ(StampAt(program, 1234), 3000u);
  EXPECT_EQ(program.substr(0, 1234 + 16), before.substr(0, 1234 + 16));
  EXPECT_EQ(program.substr(1234 + 20), before.substr(1234 + 20));
  EXPECT_TRUE(CheckReaderProgram(program, "reader", error)) << error;
}

TEST(ReaderProgramTest, TheBuiltReaderCarriesItsOwnLength) {
  std::string program, error;
  // Reads the reader from the build directory, so it must have been built and stamped before this
  // test runs.
  ASSERT_TRUE(ReadWholeFile(FOLIO_BINARY_DIR "/src/app/folio-reader", program, error)) << error;
  EXPECT_TRUE(CheckReaderProgram(program, "folio-reader", error)) << error;
}

}  // namespace
