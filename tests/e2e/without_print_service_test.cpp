// The real reader on a machine without the print service's client: lp is not on its PATH,
// beside a private cupsd whose ready default queue it would otherwise print to. It starts,
// shows its document, finds no queue ready and prints to a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/cups_service.h"
#include "tests/support/printed_lines.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"

namespace {

class ReaderWithoutPrintService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Service.Start({{"paper", false, true, true}})) return MissingPrintService(Service);
    Service.UseInThisProcess();
  }
  // Starts a reader of 60 numbered lines without lp, with this printer setting.
  bool StartReader(const std::string& printer) {
    const std::string file = PackWithFolio(Dir, {NumberedText(Dir, 60)});
    if (file.empty()) return false;
    PtyOptions options;
    options.Env = Service.ClientEnvironment();
    options.Env.push_back("FOLIO_PRINTER=" + printer);
    // The reader takes PATH from this process.
    setenv("PATH", NoClients.Path.c_str(), 1);
    return Reader.Start(file, options) && Reader.WaitForText("Top= 1/60");
  }

  SavedEnvironment SavedHome{"HOME"};
  SavedEnvironment SavedPath{"PATH"};
  TempDir NoClients;
  CupsService Service;
  TempDir Dir;
  PtyProgram Reader;
};

TEST_F(ReaderWithoutPrintService, ItStartsAndFindsNoQueueReady) {
  ASSERT_TRUE(StartReader("cups:paper")) << Reader.ScreenText();
  EXPECT_TRUE(Reader.WaitForRowText(1, "Line 1"));
  Reader.Send("p");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Printer not ready"));
  Reader.Send(" ");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Line 19"));
  Reader.SendAlt('p');
  ASSERT_TRUE(Reader.WaitForRowText(19, "Printer not ready"));
  Reader.Send(" ");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Line 19"));
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
  EXPECT_EQ(Service.ReceivedDocuments(), 0u);
}

TEST_F(ReaderWithoutPrintService, ItPrintsToAFile) {
  const std::string paper = Dir.Path + "/paper.prn";
  ASSERT_TRUE(StartReader(paper)) << Reader.ScreenText();
  Reader.Send("p");
  ASSERT_TRUE(Reader.WaitUntil([&] { return TempDir::Read(paper) == LineBytes(1, 24) + FormFeed; },
                               "the screen's lines in the file"))
      << TempDir::Read(paper);
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
}

}  // namespace
