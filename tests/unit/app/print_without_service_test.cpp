// A whole reader run where the print service's client lp is not on PATH, against a private
// cupsd whose ready default queue the reader would otherwise use: a queue is not ready and
// gets nothing, and a file still collects each print command's job.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "screen/key_codes.h"
#include "app/reader_main.h"
#include "print/printer.h"
#include "screen/scripted_device.h"
#include "tests/support/cups_service.h"
#include "tests/support/grid_text.h"
#include "tests/support/printed_lines.h"
#include "tests/support/reader_file.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"

namespace {


// Keys from the script, and the printer as the terminal has it: the one FOLIO_PRINTER names.
class PrinterDevice : public ScriptedDevice {
 public:
  bool PrinterReady() override { return OpenPrinterIfReady(PrinterName()); }
  int PrintJob(const Text& bytes) override { return WritePrintJob(PrinterName(), bytes); }
};

class ReaderWithoutPrintService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Service.Start({{"paper", false, true, true}})) return MissingPrintService(Service);
    Service.UseInThisProcess();
    setenv("PATH", NoClients.Path.c_str(), 1);
    TestDocument d;
    d.Lines = NumberedLines(60);
    d.PrintEnabled = 1;
    path = dir.Write("reader", SingleFormFile(d));
  }
  void TearDown() override { ClosePrinter(); }

  int Run(const std::string& printer, const std::vector<ScriptStep>& keys) {
    setenv("FOLIO_PRINTER", printer.c_str(), 1);
    dev.Add(keys);
    return RunReader(dev, path, 1024);
  }

  SavedEnvironment Saved{PrinterSettings};
  SavedEnvironment SavedPath{"PATH"};
  TempDir NoClients;
  CupsService Service;
  TempDir dir;
  std::string path;
  PrinterDevice dev;
};

TEST_F(ReaderWithoutPrintService, AQueueIsNotReadyForEitherPrintCommand) {
  ASSERT_EQ(Run("cups:paper", {Key('p'), Key(' '), Key(KeyAltP), Key(' '), Key('q')}), 0);
  // Each command's message waited for its key, and the document came back after it.
  std::vector<size_t> messages;
  for (size_t k = 0; k < dev.Shown.size(); ++k)
    if (RowText(19, dev.Shown[k]).substr(31, 17) == "Printer not ready") messages.push_back(k);
  ASSERT_EQ(messages.size(), 2u);
  for (size_t k : messages) {
    ASSERT_LT(k + 1, dev.Shown.size());
    EXPECT_EQ(RowText(19, dev.Shown[k + 1]).substr(0, 7), "Line 19");
  }
  EXPECT_EQ(Service.ReceivedDocuments(), 0u);
  EXPECT_TRUE(Service.Jobs("paper").empty());
}

TEST_F(ReaderWithoutPrintService, AFileGetsEachPrintCommandAsOneJob) {
  const std::string paper = dir.Path + "/paper.prn";
  ASSERT_EQ(Run(paper, {Key('p'), Key(KeyAltP), Key('q')}), 0);
  EXPECT_EQ(TempDir::Read(paper),
            LineBytes(1, 24) + FormFeed + LineBytes(1, 58) + FormFeed + LineBytes(59, 60) + FormFeed);
  EXPECT_EQ(Service.ReceivedDocuments(), 0u);
}

}  // namespace
