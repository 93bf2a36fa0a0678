// The print service's library loaded on first use: which libraries serve, and a printer
// that, without the library, falls back to the parallel port, finds no queue ready and still
// prints to files, against a private cupsd whose default queue would otherwise be used.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <string>

#include "print/print_queue.h"
#include "print/print_service.h"
#include "print/printer.h"
#include "tests/support/cups_service.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"

namespace {

const char* const MissingLibrary = "libfolio-no-such-print-service.so.2";

struct LibraryCase {
  const char* Library;
  bool Serves;
  const char* FailureNames;  // what the reason must name when it does not serve
};

TEST(PrintServiceLibrary, OnlyALibraryWithEveryCallServesAndTheReasonNamesWhatIsMissing) {
  const LibraryCase cases[] = {
      {PrintServiceLibrary, true, ""},
      {MissingLibrary, false, MissingLibrary},
      {"libm.so.6", false, "cupsSetPasswordCB2"},  // loads, but is no print service
  };
  for (const LibraryCase& c : cases) {
    SCOPED_TRACE(c.Library);
    const PrintServiceCalls* calls = LoadPrintService(c.Library);
    EXPECT_EQ(calls != nullptr, c.Serves) << PrintServiceFailure;
    // What was loaded is what every later use gets, without loading again.
    EXPECT_EQ(PrintService(), calls);
    if (c.Serves) {
      EXPECT_TRUE(PrintServiceFailure.empty());
      EXPECT_NE(calls->LastErrorString, nullptr);
      EXPECT_NE(calls->StartDestDocument, nullptr);
    } else {
      EXPECT_FALSE(PrintServiceFailure.empty());
      EXPECT_NE(PrintServiceFailure.find(c.FailureNames), std::string::npos) << PrintServiceFailure;
    }
  }
  ASSERT_NE(LoadPrintService(PrintServiceLibrary), nullptr) << PrintServiceFailure;
}

// A private service whose default queue is ready, and the settings put back afterwards.
class WithoutPrintServiceLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Service.Start({{"paper", false, true, true}})) return MissingPrintService(Service);
    Service.UseInThisProcess();
    unsetenv("FOLIO_PRINTER");
    cupsSetServer(nullptr);
    ASSERT_NE(LoadPrintService(PrintServiceLibrary), nullptr) << PrintServiceFailure;
  }
  void TearDown() override {
    ClosePrinter();
    LoadPrintService(PrintServiceLibrary);
    cupsSetServer(nullptr);
  }

  SavedEnvironment Saved{PrinterSettings};
  CupsService Service;
  TempDir Dir;
};

TEST_F(WithoutPrintServiceLibrary, ThePrinterIsTheParallelPortAndNoQueueIsReady) {
  // With the library the service's default queue is the printer.
  ASSERT_EQ(PrinterName(), "cups:paper");
  ASSERT_TRUE(OpenPrinterIfReady("cups:paper"));

  ASSERT_EQ(LoadPrintService(MissingLibrary), nullptr);
  EXPECT_EQ(DefaultPrintQueue(), "");
  EXPECT_EQ(PrinterName(), DefaultPrinter);
  EXPECT_FALSE(PrintQueueReady("paper"));
  EXPECT_FALSE(OpenPrinterIfReady("cups:paper"));
  // A job that is sent all the same fails, and says why.
  EXPECT_EQ(WritePrintJob("cups:paper", "x\r\n"), EIO);
  EXPECT_NE(PrintFailure.find(MissingLibrary), std::string::npos) << PrintFailure;
  EXPECT_EQ(Service.ReceivedDocuments(), 0u);
}

TEST_F(WithoutPrintServiceLibrary, AFileStillCollectsEveryJob) {
  ASSERT_EQ(LoadPrintService(MissingLibrary), nullptr);
  const std::string paper = Dir.Path + "/paper.prn";
  setenv("FOLIO_PRINTER", paper.c_str(), 1);
  ASSERT_EQ(PrinterName(), paper);
  ASSERT_TRUE(OpenPrinterIfReady(paper));
  ASSERT_EQ(WritePrintJob(paper, "first\r\n\x0c\r\n"), 0);
  ASSERT_EQ(WritePrintJob(paper, "second\r\n\x0c\r\n"), 0);
  EXPECT_EQ(TempDir::Read(paper), "first\r\n\x0c\r\nsecond\r\n\x0c\r\n");
}

TEST_F(WithoutPrintServiceLibrary, TheLibraryLoadedAgainServesTheQueuesAgain) {
  ASSERT_EQ(LoadPrintService(MissingLibrary), nullptr);
  ASSERT_FALSE(OpenPrinterIfReady("cups:paper"));
  ASSERT_NE(LoadPrintService(PrintServiceLibrary), nullptr) << PrintServiceFailure;
  ASSERT_TRUE(OpenPrinterIfReady("cups:paper"));
  ASSERT_EQ(WritePrintJob("cups:paper", "again\r\n"), 0) << PrintFailure;
  ASSERT_TRUE(Service.WaitForJobs("paper", 1)) << Service.LogTail();
  EXPECT_EQ(Service.Jobs("paper"), std::vector<std::string>{"again\r\n"});
}

}  // namespace
