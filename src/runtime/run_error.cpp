// The numbered error report: errno to error number and error number to message, as tables.
#include "runtime/run_error.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

// Turns a failure into a one-line report and ends the run with the error number as its exit code.
// The public report functions differ only in where the number and message come from; all of them
// meet in Report. It fills ErrorReport before it calls EndProgram, because that call never
// returns, and the text outlives the run that failed.
Text ErrorReport;

namespace {

struct ErrorMessage {
  int Number;
  const char* Message;
};
const ErrorMessage ErrorMessages[] = {
    {ErrorFileNotFound, "file not found"},
    {ErrorPathNotFound, "path not found"},
    {ErrorTooManyFiles, "too many open files"},
    {ErrorAccessDenied, "access denied"},
    {ErrorInvalidHandle, "invalid file handle"},
    {ErrorInvalidFormat, "not a reader file"},
    {ErrorReadShort, "the file ends before the data"},
    {ErrorWriteFailed, "write failed (disk full)"},
    {ErrorWriteProtected, "the file system is read-only"},
    {ErrorDeviceNotReady, "device not ready"},
    {ErrorSeek, "seek failed"},
    {ErrorWriteFault, "device write fault"},
    {ErrorHeap, "out of memory"},
};

struct ErrnoNumber {
  int Errno;
  int Number;
};
// Any errno not listed is ErrorHardware.
const ErrnoNumber ErrnoNumbers[] = {
    {ENOENT, ErrorFileNotFound},
    {ENOTDIR, ErrorPathNotFound},    {ENAMETOOLONG, ErrorPathNotFound}, {ELOOP, ErrorPathNotFound},
    {EMFILE, ErrorTooManyFiles},     {ENFILE, ErrorTooManyFiles},
    {EACCES, ErrorAccessDenied},     {EPERM, ErrorAccessDenied},        {EISDIR, ErrorAccessDenied},
    {ETXTBSY, ErrorAccessDenied},    {EEXIST, ErrorAccessDenied},
    {EBADF, ErrorInvalidHandle},
    {ENOSPC, ErrorWriteFailed},      {EFBIG, ErrorWriteFailed},         {EDQUOT, ErrorWriteFailed},
    {EROFS, ErrorWriteProtected},
    {ENXIO, ErrorDeviceNotReady},    {ENODEV, ErrorDeviceNotReady},     {EBUSY, ErrorDeviceNotReady},
    {ESPIPE, ErrorSeek},             {EINVAL, ErrorSeek},
    {EPIPE, ErrorWriteFault},
    {ENOMEM, ErrorHeap},
};

// Searches the table in order; a number without an entry, such as ErrorHardware (162), gets the
// general text.
const char* MessageFor(int number) {
  for (const ErrorMessage& m : ErrorMessages)
    if (m.Number == number) return m.Message;
  return "system error";
}

[[noreturn]] void Report(int number, const Text& message, const Text& doing, const Text& file) {
  ErrorReport = "Error " + DecimalText(number) + ": " + message;
  // With number 2, doing "opening" and file "A.TXT" the report reads "Error 2: file not found
  // (opening A.TXT)". When doing is empty, the file is left out too.
  if (!doing.empty()) ErrorReport += " (" + doing + (file.empty() ? "" : " " + file) + ")";
  EndProgram(number);
}

}  // namespace

#if __cpp_exceptions
void EndProgram(int exitCode) { throw ProgramEnd{exitCode}; }
#else
RunEndPoint* InnermostRunEnd = nullptr;

void EndProgram(int exitCode) {
  RunEndPoint* point = InnermostRunEnd;
  // Outside any RunUntilEnd there is nothing to jump back to, so the process itself exits.
  if (point == nullptr) exit(exitCode);
  point->ExitCode = exitCode;
  // The 1 only tells setjmp's second return from its first. The code travels in the point, so an
  // exit code of 0 still counts as an ended run.
  longjmp(point->Jump, 1);
}
#endif

int ErrorNumberFor(int err) {
  for (const ErrnoNumber& e : ErrnoNumbers)
    if (e.Errno == err) return e.Number;
  return ErrorHardware;
}

void RunError(int number, const Text& doing, const Text& file) {
  Report(number, MessageFor(number), doing, file);
}

void RunErrorWithMessage(int number, const Text& message, const Text& doing,
                         const Text& file) {
  Report(number, message, doing, file);
}

// EACCES and EPERM both give number 5, but strerror keeps their messages apart.
void SystemError(int err, const Text& doing, const Text& file) {
  Report(ErrorNumberFor(err), strerror(err), doing, file);
}
