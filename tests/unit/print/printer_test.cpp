// The printer behind FOLIO_PRINTER: the port status rule, files that collect every job,
// pipes, and jobs that never interleave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "print/printer.h"
#include "tests/support/temp_dir.h"

namespace {

struct PortCase {
  const char* Name;
  int PortStatus;  // the port's status register as LPGETSTATUS gives it
  bool Ready;
};

TEST(PrinterStatus, OnlyANotBusySelectedPortWithPaperAndNoErrorIsReady) {
  // Port bits: 0x80 not busy, 0x40 acknowledge (low while acknowledging), 0x20 paper out,
  // 0x10 selected, 0x08 no error (low on error).
  const PortCase cases[] = {
      {"ready", 0x98, true},
      {"ready, acknowledge line low", 0xD8, true},
      {"ready, low bits set", 0x9F, true},
      {"busy", 0x18, false},
      {"paper out", 0xB8, false},
      {"not selected", 0x88, false},
      {"error line low", 0x90, false},
      {"nothing attached", 0x7F, false},
      {"all lines low", 0x00, false},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BiosStatusReady(BiosPrinterStatus(c.PortStatus)), c.Ready);
  }
}

TEST(PrinterStatus, TheBiosStatusReportsErrorAndAcknowledgeTheOtherWayUp) {
  // A ready port with the acknowledge line high: the BIOS status 0x90 exactly.
  EXPECT_EQ(BiosPrinterStatus(0xD8), 0x90);
  // Error line low (an error) and acknowledge low: the BIOS sets both bits.
  EXPECT_EQ(BiosPrinterStatus(0x90), 0xD8);
  // The three low bits are the BIOS's own and never come from the port.
  EXPECT_EQ(BiosPrinterStatus(0x07) & 0x07, 0);
}

class PrinterFile : public ::testing::Test {
 protected:
  void TearDown() override {
    ClosePrinter();
    unsetenv("FOLIO_PRINTER");
  }
  TempDir dir;
};

TEST_F(PrinterFile, TheSettingNamesThePrinterAndTheParallelPortIsTheDefault) {
  // No print service answers here, so there is no default destination to come first.
  setenv("CUPS_SERVER", (dir.Path + "/no-print-service").c_str(), 1);
  unsetenv("FOLIO_PRINTER");
  EXPECT_EQ(PrinterName(), "/dev/lp0");
  setenv("FOLIO_PRINTER", "", 1);
  EXPECT_EQ(PrinterName(), "/dev/lp0");
  setenv("FOLIO_PRINTER", "/tmp/paper", 1);
  EXPECT_EQ(PrinterName(), "/tmp/paper");
  unsetenv("CUPS_SERVER");
}

TEST_F(PrinterFile, AFileCollectsEveryJobWithItsBytesUnchanged) {
  const std::string paper = dir.Path + "/paper";
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  ASSERT_TRUE(OpenPrinterIfReady(paper));
  EXPECT_EQ(WritePrintJob(paper, every), 0);
  // A second job, without a readiness test first, lands after the first.
  EXPECT_EQ(WritePrintJob(paper, "line\r\n\x0c\r\n"), 0);
  EXPECT_EQ(TempDir::Read(paper), every + "line\r\n\x0c\r\n");
}

TEST_F(PrinterFile, AnExistingFileIsAppendedToNotReplaced) {
  const std::string paper = dir.Write("paper", "earlier job\r\n", 0644);
  ASSERT_TRUE(OpenPrinterIfReady(paper));
  ASSERT_EQ(WritePrintJob(paper, "next\r\n"), 0);
  EXPECT_EQ(TempDir::Read(paper), "earlier job\r\nnext\r\n");
}

TEST_F(PrinterFile, AFileThatCannotBeOpenedIsNotReadyAndItsJobFails) {
  const std::string nowhere = dir.Path + "/missing/paper";
  EXPECT_FALSE(OpenPrinterIfReady(nowhere));
  EXPECT_EQ(WritePrintJob(nowhere, "x\r\n"), ENOENT);
  // A missing device is not made as a plain file.
  EXPECT_FALSE(OpenPrinterIfReady("/dev/folio-no-such-printer"));
  struct stat st;
  EXPECT_NE(stat("/dev/folio-no-such-printer", &st), 0);
}

TEST_F(PrinterFile, ADeviceThatIsNoPrinterPortTakesTheJob) {
  EXPECT_TRUE(OpenPrinterIfReady("/dev/null"));
  EXPECT_EQ(WritePrintJob("/dev/null", "x\r\n"), 0);
}

class PrinterPipe : public PrinterFile {
 protected:
  void SetUp() override {
    fifo = dir.Path + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  }
  std::string fifo;
};

TEST_F(PrinterPipe, APipeWithoutAReaderIsNotReady) { EXPECT_FALSE(OpenPrinterIfReady(fifo)); }

TEST_F(PrinterPipe, APipesReaderGetsTheWholeJobEvenWhenItIsLargerThanThePipe) {
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(OpenPrinterIfReady(fifo));
  // Larger than a pipe holds: the job must wait for the reader, not fail half-way.
  std::string job;
  for (int i = 0; i < 300000; ++i) job.push_back(static_cast<char>('a' + i % 26));
  std::string received;
  std::thread drain([&] {
    fcntl(reader, F_SETFL, 0);
    char buffer[8192];
    ssize_t n;
    while ((n = read(reader, buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<size_t>(n));
  });
  const int result = WritePrintJob(fifo, job);
  drain.join();
  close(reader);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(received, job);
}

TEST_F(PrinterPipe, AReaderThatLeavesFailsTheJobWithoutEndingTheProgram) {
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(OpenPrinterIfReady(fifo));
  close(reader);
  EXPECT_EQ(WritePrintJob(fifo, "x\r\n"), EPIPE);
}

TEST_F(PrinterFile, JobsOfTwoReadersPrintingAtOnceNeverInterleave) {
  const std::string paper = dir.Path + "/paper";
  constexpr int JobsEach = 20;
  constexpr size_t JobSize = 70000;  // a whole document's print
  pid_t children[2];
  for (int k = 0; k < 2; ++k) {
    children[k] = fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      const std::string job(JobSize, static_cast<char>('A' + k));
      int failures = 0;
      for (int j = 0; j < JobsEach; ++j) failures += WritePrintJob(paper, job) != 0;
      _exit(failures);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string all = TempDir::Read(paper);
  ASSERT_EQ(all.size(), 2 * JobsEach * JobSize);
  for (size_t at = 0; at < all.size(); at += JobSize)
    EXPECT_EQ(all.substr(at, JobSize), std::string(JobSize, all[at])) << "job at byte " << at;
}

}  // namespace
