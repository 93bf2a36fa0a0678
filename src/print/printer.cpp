// The printer behind FOLIO_PRINTER: a print queue or a path; readiness, and one job's bytes
// written whole.
#include "print/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "print/print_queue.h"
#include "sys/write_all.h"
#include "text/glyphs.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace {

// The printer left open by a readiness test that found it ready.
int HeldPrinter = -1;
Text HeldName;

// Opens the printer for writing. A file is appended to, and made if it is missing, except
// under /dev, where a missing name is a missing device and a plain file made there would
// hide that. The open itself never waits: a pipe without a reader is refused at once
// (ENXIO), and a port's driver skips its own status checks. Writes, though, wait for the
// printer or the reader.
int OpenForPrinting(const Text& name) {
  const int create = name.rfind("/dev/", 0) == 0 ? 0 : O_CREAT;
  const int fd = open(name.c_str(), O_WRONLY | O_APPEND | create | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// A character device that answers LPGETSTATUS is a printer port: it is ready when its
// status says so. Anything else that opened for writing can take the job.
bool OpenPrinterShowsReady(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return true;
  int status = 0;
  if (ioctl(fd, LPGETSTATUS, &status) != 0) return true;
  return BiosStatusReady(BiosPrinterStatus(status));
}

// The queue's name when the printer's name is a print queue's.
bool IsPrintQueue(const Text& name, Text& queue) {
  const Text prefix = PrintQueuePrefix;
  if (name.rfind(prefix, 0) != 0) return false;
  queue = name.substr(prefix.size());
  return true;
}

}  // namespace

Text PrintFailure;
Text PrintJobTitle;

Text PrinterName() {
  const char* setting = getenv("FOLIO_PRINTER");
  if (setting != nullptr && *setting != '\0') return setting;
  const Text queue = DefaultPrintQueue();
  return queue.empty() ? Text(DefaultPrinter) : PrintQueuePrefix + queue;
}

uint8_t BiosPrinterStatus(int portStatus) {
  // The port reads 1 on its error line (bit 3) when there is no error, and 0 on its
  // acknowledge line (bit 6) while the printer acknowledges; the BIOS reports both the other
  // way round. Busy (bit 7) already reads 1 for "not busy" on both.
  return static_cast<uint8_t>((portStatus & 0xF8) ^ 0x48);
}

bool BiosStatusReady(uint8_t biosStatus) { return (biosStatus & 0xB8) == 0x90; }

bool OpenPrinterIfReady(const Text& name) {
  ClosePrinter();
  Text queue;
  if (IsPrintQueue(name, queue)) return PrintQueueReady(queue);
  const int fd = OpenForPrinting(name);
  if (fd < 0) return false;
  if (!OpenPrinterShowsReady(fd)) {
    close(fd);
    return false;
  }
  HeldPrinter = fd;
  HeldName = name;
  return true;
}

bool PrintJobUtf8 = false;

Text Cp437ForPrinter(const Text& utf8) {
  Text out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    if (b == '\r' || b == '\n' || b == '\f') {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const Utf8Read read = ReadUtf8(utf8.data() + i, utf8.size() - i);
    if (read.Step != Utf8Step::Done) {
      out += '?';
      ++i;
      continue;
    }
    i += read.Length;
    const int byte = read.Char < 0x20 ? -1 : Cp437FromUnicode(read.Char);
    if (byte > 0) {
      out += static_cast<char>(byte);
    } else if (CharColumns(read.Char) != 0) {
      const char standIn = AsciiStandIn(read.Char);
      out += standIn != 0 ? standIn : '?';
    }
  }
  return out;
}

int WritePrintJob(const Text& name, const Text& bytes) {
  PrintFailure.clear();
  Text queue;
  if (IsPrintQueue(name, queue)) {
    ClosePrinter();
    // A print service that drops the connection must fail the job, not kill the program.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    const Text title = PrintJobTitle.empty() ? Text("folio-reader")
                       : PrintJobUtf8      ? PrintJobTitle
                                           : Utf8FromCp437(PrintJobTitle);
    const int err = SendToPrintQueue(queue, bytes, title, PrintFailure, PrintJobUtf8);
    sigaction(SIGPIPE, &previous, nullptr);
    return err;
  }
  int fd = -1;
  if (HeldPrinter >= 0 && HeldName == name) {
    fd = HeldPrinter;
    HeldPrinter = -1;
  } else {
    ClosePrinter();
    fd = OpenForPrinting(name);
    if (fd < 0) return errno;
  }
  // Another reader printing to the same file or pipe finishes its job first. Where the
  // lock is not to be had (a device, say), the job goes out all the same.
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  // A pipe whose reader has gone must fail the job, not kill the program.
  struct sigaction ignore = {}, previous = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  int err = WriteAll(fd, PrintJobUtf8 ? Cp437ForPrinter(bytes) : bytes);
  sigaction(SIGPIPE, &previous, nullptr);
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  return err;
}

void ClosePrinter() {
  if (HeldPrinter >= 0) close(HeldPrinter);
  HeldPrinter = -1;
  HeldName.clear();
}
