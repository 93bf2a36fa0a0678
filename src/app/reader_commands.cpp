// The reader's answers on its command line. Each reads the file with the same operations as a
// run, so that its errors end with the same numbered reports and exit codes.
#include "app/reader_commands.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/clean_run.h"
#include "app/plain_output.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "store/container.h"
#include "store/format2_container.h"
#include "store/integrity.h"
#include "store/loaded_text.h"
#include "sys/closing_descriptor.h"
#include "sys/write_all.h"
#include "text/utf8.h"
#include "verify/self_verify.h"

#ifndef FOLIO_VERSION
#define FOLIO_VERSION "unknown"
#endif

namespace {

void WriteOut(int out, const Text& text) {
  const int err = WriteAll(out, text);
  if (err != 0) SystemError(err, "writing to", out == STDERR_FILENO ? "standard error" : "standard output");
}

// The whole-file record of the program's own file, read on a descriptor of its own, and
// checked against every byte before it when digest is set.
IntegrityCheck WholeFileRecord(const Text& path, bool digest) {
  // Closed however the check ends: taking its block of memory may end the run.
  const ClosingDescriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  const int fd = file.Fd();
  if (fd < 0) SystemError(errno, "checking", path);
  struct stat st;
  IntegrityCheck check;
  Text stored;
  int error = 0;
  bool read = false;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (digest)
    read = CheckIntegrityOfFile(fd, static_cast<uint64_t>(st.st_size), check, error);
  else
    read = ReadIntegrityRecordOfFile(fd, static_cast<uint64_t>(st.st_size), check, stored, error);
  if (!read) SystemError(error, "checking", path);
  return check;
}

// The line count of the loaded document, its lines given back at once.
int32_t LoadedLineCount(const uint8_t shareTable[ShareTableSize]) {
  if (Reader.LinesUtf8) {
    const int32_t lines = Reader.LineCount;
    ReleaseDocumentText();
    return lines;
  }
  uint16_t count = 0;
  LineTable* lines = UnpackLoadedText(shareTable, count);
  ReleaseBlock(lines, sizeof(LineTable));
  return count;
}

// The title is UTF-8.
Text CountedLine(int32_t lines, const Text& title) {
  Text count = DecimalText(lines);
  if (count.size() < 5) count.insert(0, 5 - count.size(), ' ');
  return count + "  " + title + "\n";
}

// The share table of the loaded document, which format 2 does without.
const uint8_t* LoadedShareTable(int entry) {
  if (Reader.Format == 2) return nullptr;
  return Reader.EntryCount == 1 ? Reader.CurrentRecord->ShareTable : Reader.Directory[entry - 1].ShareTable;
}

int List(int out) {
  RequireDocumentsBehindProgram();
  OpenContainer();
  Text text;
  if (Reader.EntryCount == 1) {
    const Text title = Reader.Format == 2 ? EntryTitle(1) : Utf8FromCp437(RecordTitle(*Reader.CurrentRecord));
    text = CountedLine(LoadedLineCount(LoadedShareTable(1)), title);
  } else {
    for (int i = 1; i <= Reader.EntryCount; ++i) {
      LoadEntry(i);
      text += CountedLine(LoadedLineCount(LoadedShareTable(i)), EntryTitleUtf8(i));
    }
  }
  CloseContainer();
  WriteOut(out, text);
  return 0;
}

int Version(const Text& path, int out) {
  RequireDocumentsBehindProgram();
  OpenContainer();
  Text form = Reader.EntryCount == 1 ? "a single document"
                                     : "a catalogue of " + DecimalText(Reader.EntryCount) + " documents";
  if (Reader.Format == 2) form = "format 2, " + form;
  CloseContainer();
  // The version needs the record, not the digest of the whole file.
  const IntegrityCheck check = WholeFileRecord(path, false);
  const Text record = check.State == IntegrityState::Absent
                                 ? "without a whole-file record"
                                 : "with a whole-file record (version " + DecimalText(check.Version) + ")";
  WriteOut(out, "folio " FOLIO_VERSION " reader\ncontainer: " + form + ", " + record + "\n");
  return 0;
}

// What a run would say of the documents behind the program: "" when every one opens and
// unpacks, else the report the run would end with (a count or a size out of range, a
// document cut short), taken here instead of ending the check.
Text ContainerRefusal() {
  const RunEnd end = RunUntilEnd([] {
    OpenContainer();
    if (Reader.EntryCount == 1) (void)LoadedLineCount(LoadedShareTable(1));
    for (int i = 1; Reader.EntryCount > 1 && i <= Reader.EntryCount; ++i) {
      LoadEntry(i);
      (void)LoadedLineCount(LoadedShareTable(i));
    }
    CloseContainer();
  });
  if (!end.Ended) return "";
  // Any other end is the check's own.
  if (end.ExitCode != ErrorInvalidFormat && end.ExitCode != ErrorReadShort) EndProgram(end.ExitCode);
  Text report = ErrorReport;
  ErrorReport.clear();
  if (Reader.File >= 0) close(Reader.File);
  Reader.File = -1;
  while (!report.empty() && report.back() == '\n') report.pop_back();
  return report;
}

int Check(const Text& path, int out) {
  const Text name = ShownName(path);
  RequireDocumentsBehindProgram();
  const bool sumMatches = FileMatchesItsSum(path);
  const IntegrityCheck check = WholeFileRecord(path, true);
  WriteOut(out, name + (sumMatches ? ": the self-test passes: the first and last 512 bytes give the stored sum\n"
                                   : ": the self-test fails: the first and last 512 bytes do not give the stored sum\n"));
  WriteOut(out, name + ": " + DescribeIntegrity(check) + "\n");
  // Sums that match do not make a file the reader can show: it is opened as a run opens it.
  const Text refusal = sumMatches && check.State != IntegrityState::Mismatch ? ContainerRefusal() : "";
  if (!refusal.empty()) WriteOut(out, name + ": the reader refuses it: " + refusal + "\n");
  return sumMatches && check.State != IntegrityState::Mismatch && refusal.empty() ? 0 : ExitFailsItsTest;
}

int Answer(const ReaderCommand& command, const Text& path, uint32_t dataStart, int out) {
  Reader.DataStart = dataStart;
  Reader.ProgramPath = path;
  switch (command.Request) {
    case ReaderRequest::Help: WriteOut(out, UsageText(ShownName(path))); return 0;
    case ReaderRequest::Version: return Version(path, out);
    case ReaderRequest::List: return List(out);
    case ReaderRequest::Check: return Check(path, out);
    default:
      WriteOut(STDERR_FILENO, ShownName(path) + ": " + command.Problem + " (" + ShownName(path) +
                                  " --help lists the options)\n");
      return ExitWrongCommandLine;
  }
}

}  // namespace

int RunReaderCommand(const ReaderCommand& command, const Text& programPath, uint32_t dataStart, int out) {
  if (command.Request == ReaderRequest::Text) return WriteDocumentsAsText(programPath, dataStart, out, command.Document);
  return RunFromCleanState([&] { return Answer(command, programPath, dataStart, out); });
}
