// Printing the lines on the screen or the whole document. Each command's bytes are
// gathered first and handed to the printer as one job: lines as stored, each ended by
// CR LF, and a form-feed line at the end of the job.
#include "print/print_job.h"
#include "print/printer.h"
#include "prompts/message.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "store/document_lines.h"
#include "store/format2_container.h"
#include "text/text.h"
#include "text/utf8.h"
#include "viewer/viewer.h"

namespace {

const Text LineEnd = "\r\n";
const Text FormFeedLine = "\x0c\r\n";
// A whole print ejects the page after this many lines.
constexpr int LinesPerPage = 58;

void AppendLine(Text& job, int32_t n) {
  size_t length;
  const char* bytes = DocumentLine(n, length);
  job.append(bytes, length);
  job += LineEnd;
}

// Lines first to last, the page ejected after every LinesPerPage of them and at the end. A
// screen of a window shorter than a page is one page.
void AppendPages(Text& job, int32_t first, int32_t last) {
  int pageLines = 0;
  for (int32_t i = first; i <= last; ++i) {
    ++pageLines;
    AppendLine(job, i);
    if (pageLines >= LinesPerPage) {
      job += FormFeedLine;
      pageLines = 0;
    }
  }
  job += FormFeedLine;
}

// A failure is told on the message line and the reading goes on. A job that a print queue
// took is said so until the next key: the paper comes later, from elsewhere.
void TellOutcome(const Text& failure) {
  if (!failure.empty()) {
    ShowMessage(failure);
    return;
  }
  const Text printer = PrinterName();
  if (printer.rfind(PrintQueuePrefix, 0) == 0)
    ShowNotice("Sent to print queue " + Cp437FromUtf8(printer.substr(Text(PrintQueuePrefix).size())));
}

// The title a print queue's job carries.
Text DocumentTitle() {
  if (Reader.CurrentRecord2 != nullptr) return Format2Title(*Reader.CurrentRecord2);
  return Reader.CurrentRecord != nullptr ? RecordTitle(*Reader.CurrentRecord) : Text();
}

// The job goes to the printer as UTF-8 from a UTF-8 document.
Text SendJob(const Text& job) {
  PrintJobUtf8 = Reader.LinesUtf8;
  const Text failure = SendPrintJob(job, DocumentTitle());
  PrintJobUtf8 = false;
  return failure;
}

}  // namespace

void PrintScreenLines(int32_t first, int32_t last) {
  if (Reader.PrintEnabled == 0) return;
  if (!PrinterReady()) {
    ShowMessage("Printer not ready");
    return;
  }
  // The bounds are held to the table whatever the caller passes.
  Text job;
  AppendPages(job, first < 1 ? 1 : first, last < Reader.LineCount ? last : Reader.LineCount);
  TellOutcome(SendJob(job));
}

void PrintAll() {
  if (Reader.PrintEnabled == 0) return;
  if (!PrinterReady()) {
    ShowMessage("Printer not ready");
    return;
  }
  OpenPopup(1, 20, 25, 20, AlertFg, AlertBg, FrameSpaces);
  PutTextCentred(1, 25, 20, AlertFg, AlertBg, "Printing.. ");
  Text job;
  AppendPages(job, 1, Reader.LineCount);
  // The window stays up until the printer has taken the last byte, or failed.
  const Text failure = SendJob(job);
  ClosePopup();
  TellOutcome(failure);
}
