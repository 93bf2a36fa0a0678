// The real reader printing through the system's print service: a private cupsd of the test's own,
// queues named by FOLIO_PRINTER=cups:NAME or chosen as the default destination, each print
// command one job whose bytes are checked, and a stopped queue that is not ready.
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

// The document's title, from its file's name, which the queue's job carries in UTF-8.
constexpr const char* DocumentTitle = "Résumé ☺";

// The lines from..to as a queue's text job holds them, each ended by LF.
std::string LineText(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "Line " + std::to_string(i) + "\n";
  return text;
}

class CupsPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Service.Start({{"paper", false, true, true}, {"halted", true, true, false}}))
      return MissingPrintService(Service);
    // The reader takes HOME from this process: no lpoptions of the user's names a default.
    Service.UseInThisProcess();
  }
  // Starts a reader of 60 numbered lines with the printer setting (none: no FOLIO_PRINTER).
  bool StartReader(const std::string& printer) {
    const std::string file = PackWithFolio(Dir, {NumberedText(Dir, 60, std::string(DocumentTitle) + ".txt")});
    PtyOptions options;
    options.Env = Service.ClientEnvironment();
    if (!printer.empty()) options.Env.push_back("FOLIO_PRINTER=" + printer);
    return !file.empty() && Reader.Start(file, options) && Reader.WaitForText("Top= 1/60");
  }

  void Quit() {
    Reader.Send("q");
    EXPECT_EQ(Reader.WaitExit(), 0);
  }

  SavedEnvironment SavedHome{"HOME"};
  CupsService Service;
  TempDir Dir;
  PtyProgram Reader;
};

TEST_F(CupsPrinting, ANamedQueueGetsEachPrintCommandAsOneTextJobTitledWithTheDocumentsTitle) {
  ASSERT_TRUE(StartReader("cups:paper"));
  Reader.SendAlt('p');
  ASSERT_TRUE(Service.WaitForJobs("paper", 1)) << Service.LogTail();
  // The "Printing.. " window is gone; the notice stands until the next key, which also acts.
  ASSERT_TRUE(Reader.WaitForText("Sent to print queue paper")) << Reader.ScreenText();
  EXPECT_FALSE(Reader.ScreenContains("Printing.."));
  Reader.SendKey(TermKey::Down);
  ASSERT_TRUE(Reader.WaitForRowText(25, " Top= 2/60"));
  ASSERT_TRUE(Reader.WaitForRowText(19, "Line 20"));
  Reader.Send("p");
  ASSERT_TRUE(Service.WaitForJobs("paper", 2)) << Service.LogTail();
  const std::vector<std::string> jobs = Service.Jobs("paper");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], LineText(1, 58) + "\f\n" + LineText(59, 60) + "\f\n");
  EXPECT_EQ(jobs[1], LineText(2, 25) + "\f\n");
  // Each job carries the document's title, which folio took from the file's name.
  const std::vector<std::string> titles = Service.JobTitles("paper");
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], DocumentTitle);
  EXPECT_EQ(titles[1], DocumentTitle);
  Quit();
}

TEST_F(CupsPrinting, WithoutTheSettingTheDefaultDestinationPrints) {
  ASSERT_TRUE(StartReader(""));
  Reader.Send("p");
  ASSERT_TRUE(Service.WaitForJobs("paper", 1)) << Service.LogTail();
  EXPECT_EQ(Service.Jobs("paper"), std::vector<std::string>{LineText(1, 24) + "\f\n"});
  Quit();
}

TEST_F(CupsPrinting, AStoppedQueueIsNotReadyAndGetsNoJob) {
  ASSERT_TRUE(StartReader("cups:halted"));
  Reader.SendAlt('p');
  ASSERT_TRUE(Reader.WaitForRowText(19, "Printer not ready"));
  Reader.Send(" ");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Line 19"));
  Reader.Send("p");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Printer not ready"));
  Reader.Send(" ");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Line 19"));
  Quit();
  // Not a job was handed to the service, which would hold it for the stopped queue.
  EXPECT_EQ(Service.ReceivedDocuments(), 0u);
  EXPECT_TRUE(Service.Jobs("halted").empty());
}

TEST_F(CupsPrinting, AQueueThatIsNotThereIsNotReady) {
  ASSERT_TRUE(StartReader("cups:nosuch"));
  Reader.SendAlt('p');
  ASSERT_TRUE(Reader.WaitForRowText(19, "Printer not ready"));
  Reader.Send(" ");
  ASSERT_TRUE(Reader.WaitForRowText(19, "Line 19"));
  Quit();
  EXPECT_TRUE(Service.Jobs("paper").empty());
}

}  // namespace
