// The check that something follows the reader program in its file, made before the self-test:
// a reader that strip has robbed of its documents says so instead of failing its sum.
#include <gtest/gtest.h>

#include <string>

#include "runtime/run_error.h"
#include "store/container.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t Program = 1024;

// The exit code of the check on a file of that many bytes, or -1 when it lets the run go on.
int CheckFileOf(size_t bytes, const TempDir& dir) {
  ErrorReport.clear();
  ResetReader();
  Reader.DataStart = Program;
  Reader.ProgramPath = dir.Write("reader", std::string(bytes, 'x'));
  try {
    RequireDocumentsBehindProgram();
  } catch (const ProgramEnd& end) {
    return end.ExitCode;
  }
  return -1;
}

TEST(DocumentsBehindProgram, AFileThatEndsAtOrBeforeTheProgramsEndCarriesNoDocuments) {
  TempDir dir;
  for (size_t bytes : {size_t(0), size_t(516), size_t(Program - 1), size_t(Program)}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(CheckFileOf(bytes, dir), ErrorInvalidFormat);
    EXPECT_EQ(ErrorReport.rfind("Error 11: the file carries no documents", 0), 0u) << ErrorReport;
    EXPECT_NE(ErrorReport.find(dir.Path + "/reader"), std::string::npos) << ErrorReport;
  }
}

TEST(DocumentsBehindProgram, OneByteBehindTheProgramIsLeftToTheSelfTest) {
  TempDir dir;
  EXPECT_EQ(CheckFileOf(Program + 1, dir), -1);
  EXPECT_EQ(ErrorReport, "");
  EXPECT_EQ(Reader.File, -1) << "the check opens nothing";
}

TEST(DocumentsBehindProgram, AMissingFileIsErrorTwo) {
  TempDir dir;
  ErrorReport.clear();
  ResetReader();
  Reader.DataStart = Program;
  Reader.ProgramPath = dir.Path + "/absent";
  try {
    RequireDocumentsBehindProgram();
    ADD_FAILURE() << "the check let a missing file pass";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.ExitCode, ErrorFileNotFound);
  }
}

}  // namespace
