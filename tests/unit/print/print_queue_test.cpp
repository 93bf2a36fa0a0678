// Printing through the system's print service, against a private cupsd of the test's own: which
// queue is the printer, when a queue is ready, and that each job arrives whole and alone, as
// UTF-8 text with LF line ends and its form feeds, titled with the document's title.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "print/print_queue.h"
#include "print/print_job.h"
#include "print/printer.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "tests/support/cp437_reference.h"
#include "tests/support/cups_service.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/utf8.h"

namespace {

// Every byte value, then a print job's closing form feed line.
std::string EveryByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes + "\x0c\r\n";
}

class PrintQueue : public ::testing::Test {
 protected:
  void SetUp() override { StartService({{"paper", false, true, true}, {"halted", true, true, false},
                                        {"closed", false, false, false}}); }
  void TearDown() override { ClosePrinter(); }

  void StartService(const std::vector<CupsQueue>& queues) {
    if (!service.Start(queues)) return MissingPrintService(service);
    service.UseInThisProcess();
    unsetenv("FOLIO_PRINTER");
  }

  SavedEnvironment saved{PrinterSettings};
  CupsService service;
};

TEST_F(PrintQueue, AQueueIsReadyOnlyWhenItExistsIsNotStoppedAndAcceptsJobs) {
  const struct {
    const char* Printer;
    bool Ready;
  } cases[] = {
      {"cups:paper", true},
      {"cups:halted", false},  // stopped: it would hold the job instead of printing it
      {"cups:closed", false},  // rejecting jobs
      {"cups:nosuch", false},
      {"cups:", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Printer);
    EXPECT_EQ(OpenPrinterIfReady(c.Printer), c.Ready);
  }
}

TEST_F(PrintQueue, EachJobArrivesAsOneTextJobTitledWithTheDocumentsTitle) {
  // Every byte as its glyph in UTF-8, but the line feed and the form feed, which stay
  // controls; CR LF becomes LF.
  std::string firstText;
  for (int b = 0; b < 256; ++b)
    firstText += b == '\n' ? std::string("\n") : b == '\f' ? std::string("\f") : Utf8(ReferenceGlyph(static_cast<uint8_t>(b)));
  firstText += "\f\n";
  std::string second, secondText;
  for (int i = 1; i <= 1200; ++i) {
    second += "Line " + std::to_string(i) + "\r\n" + (i % 58 == 0 ? "\x0c\r\n" : "");
    secondText += "Line " + std::to_string(i) + "\n" + (i % 58 == 0 ? "\f\n" : "");
  }
  second += "\x0c\r\n";
  secondText += "\f\n";
  ASSERT_TRUE(OpenPrinterIfReady("cups:paper"));
  PrintJobTitle = Text("R\x82sum\x82 \x01");
  ASSERT_EQ(WritePrintJob("cups:paper", EveryByte()), 0) << PrintFailure;
  PrintJobTitle = Text();
  ASSERT_EQ(WritePrintJob("cups:paper", second), 0) << PrintFailure;
  ASSERT_TRUE(service.WaitForJobs("paper", 2)) << service.LogTail();
  const std::vector<std::string> jobs = service.Jobs("paper");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], firstText);
  EXPECT_EQ(jobs[1], secondText);
  EXPECT_EQ(service.JobTitles("paper"), (std::vector<std::string>{"Résumé ☺", "folio-reader"}));
}

TEST_F(PrintQueue, WithoutTheSettingTheDefaultDestinationIsThePrinter) {
  EXPECT_EQ(DefaultPrintQueue(), "paper");
  EXPECT_EQ(PrinterName(), "cups:paper");
  setenv("FOLIO_PRINTER", "", 1);
  EXPECT_EQ(PrinterName(), "cups:paper");
  // A setting names the printer whatever the default.
  setenv("FOLIO_PRINTER", "cups:closed", 1);
  EXPECT_EQ(PrinterName(), "cups:closed");
  setenv("FOLIO_PRINTER", "/tmp/paper", 1);
  EXPECT_EQ(PrinterName(), "/tmp/paper");
  unsetenv("FOLIO_PRINTER");
  ASSERT_TRUE(OpenPrinterIfReady(PrinterName()));
  ASSERT_EQ(WritePrintJob(PrinterName(), "by default\r\n"), 0) << PrintFailure;
  ASSERT_TRUE(service.WaitForJobs("paper", 1)) << service.LogTail();
  EXPECT_EQ(service.Jobs("paper"), std::vector<std::string>{"by default\n"});
}

TEST_F(PrintQueue, AJobForAQueueThatIsNotThereFailsWithTheServicesWords) {
  EXPECT_EQ(WritePrintJob("cups:nosuch", "x\r\n"), EIO);
  EXPECT_FALSE(PrintFailure.empty());
  // Once the service has gone, the queue it had is not ready and its job fails.
  service.Stop();
  EXPECT_FALSE(OpenPrinterIfReady("cups:paper"));
  EXPECT_EQ(WritePrintJob("cups:paper", "x\r\n"), EIO);
  EXPECT_TRUE(service.Jobs("paper").empty());
}

// A device that hands its jobs to the real printer, as the terminal does.
class PrinterDevice : public ScriptedDevice {
 public:
  int PrintJob(const Text& bytes) override { return WritePrintJob(PrinterName(), bytes); }
};

// The print service's client missing from PATH: no default destination, no queue ready, and a
// job fails with the reason.
TEST_F(PrintQueue, WithoutLpOnPathNoQueueIsReadyAndAJobFails) {
  SavedEnvironment path{"PATH"};
  TempDir empty;
  setenv("PATH", empty.Path.c_str(), 1);
  EXPECT_EQ(DefaultPrintQueue(), "");
  EXPECT_EQ(PrinterName(), "/dev/lp0");
  EXPECT_FALSE(OpenPrinterIfReady("cups:paper"));
  EXPECT_EQ(WritePrintJob("cups:paper", "x\r\n"), EIO);
  EXPECT_NE(PrintFailure.find("lp"), std::string::npos) << PrintFailure;
  EXPECT_TRUE(service.Jobs("paper").empty());
}

TEST_F(PrintQueue, AFailedJobGivesTheMessageLineTheServicesWords) {
  ResetRuntime();
  PrinterDevice device;
  ActiveDevice = &device;
  setenv("FOLIO_PRINTER", "cups:nosuch", 1);
  const Text message = SendPrintJob("x\r\n\x0c\r\n", Text("A title"));
  EXPECT_EQ(message.rfind("Not printed: ", 0), 0u) << message;
  EXPECT_GT(message.size(), std::string("Not printed: ").size()) << message;
  EXPECT_TRUE(ErrorReport.empty()) << ErrorReport;
  ActiveDevice = nullptr;
}

class PrintQueueWithoutDefault : public PrintQueue {
 protected:
  void SetUp() override { StartService({{"paper", false, true, false}}); }
};

TEST_F(PrintQueueWithoutDefault, WithoutADefaultDestinationTheParallelPortIsThePrinter) {
  EXPECT_EQ(DefaultPrintQueue(), "");
  EXPECT_EQ(PrinterName(), "/dev/lp0");
  // The queue can still be named.
  EXPECT_TRUE(OpenPrinterIfReady("cups:paper"));
}

TEST(PrintQueueAbsent, WithNoPrintServiceTheParallelPortIsThePrinterAndNoQueueIsReady) {
  SavedEnvironment saved{PrinterSettings};
  unsetenv("FOLIO_PRINTER");
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  // A loopback port that nothing listens on: the service is refused at once.
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&address), &length), 0);
  setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
  TempDir home;
  setenv("HOME", home.Path.c_str(), 1);
  setenv("CUPS_SERVERROOT", home.Path.c_str(), 1);
  EXPECT_EQ(PrinterName(), "/dev/lp0");
  EXPECT_FALSE(OpenPrinterIfReady("cups:paper"));
  EXPECT_EQ(WritePrintJob("cups:paper", "x\r\n"), EIO);
  close(s);
}

}  // namespace
