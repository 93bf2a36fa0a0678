// Ending a run: the exit code, and the numbered error report with its number, the system's
// message and what was being done with which file.
#pragma once

#include "text/text.h"

#if !__cpp_exceptions
#include <setjmp.h>
#endif

// Both ways to end leave the run at once for the RunUntilEnd that started it (the entry
// point's), which gives the terminal back first, then prints ErrorReport (if any) and exits
// with the code. Where the program is built with exceptions (the tests, the sanitizer
// builds) the end is thrown, so that every destructor on the way runs; the reader itself is
// built without them, and there the end jumps back (setjmp), leaving what the frames on
// the way held to the program's exit that follows.
[[noreturn]] void EndProgram(int exitCode);

struct RunEnd {
  bool Ended;    // the run was ended (else the body returned)
  int ExitCode;  // the code it was ended with
};
#if __cpp_exceptions
struct ProgramEnd {
  int ExitCode;
};
template <typename Body>
RunEnd RunUntilEnd(Body body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return RunEnd{true, end.ExitCode};
  }
  return RunEnd{false, 0};
}
#else
struct RunEndPoint {
  jmp_buf Jump;
  int ExitCode;
  RunEndPoint* Outer;
};
// The innermost RunUntilEnd running, or none.
extern RunEndPoint* InnermostRunEnd;
template <typename Body>
RunEnd RunUntilEnd(Body body) {
  RunEndPoint point;
  point.ExitCode = 0;
  point.Outer = InnermostRunEnd;
  InnermostRunEnd = &point;
  if (setjmp(point.Jump) == 0) {
    body();
    InnermostRunEnd = point.Outer;
    return RunEnd{false, 0};
  }
  InnermostRunEnd = point.Outer;
  return RunEnd{true, point.ExitCode};
}
#endif
// The numbered error report with the number's usual message.
[[noreturn]] void RunError(int number, const Text& doing, const Text& file);
// The same with a message of the program's own in place of the number's usual one.
[[noreturn]] void RunErrorWithMessage(int number, const Text& message, const Text& doing,
                                      const Text& file);
// The numbered report for a failed system call, from its errno and the system's message.
[[noreturn]] void SystemError(int err, const Text& doing, const Text& file);
// The error number for a failed system call's errno, following DOS where it has one.
int ErrorNumberFor(int err);
// The report of the run that ended, or "".
extern Text ErrorReport;

// Run-time error numbers of our own.
constexpr int ErrorFileNotFound = 2, ErrorPathNotFound = 3, ErrorTooManyFiles = 4,
              ErrorAccessDenied = 5, ErrorInvalidHandle = 6, ErrorInvalidFormat = 11,
              ErrorReadShort = 100,
              ErrorWriteFailed = 101, ErrorWriteProtected = 150, ErrorDeviceNotReady = 152,
              ErrorSeek = 156, ErrorWriteFault = 160,
              ErrorHardware = 162, ErrorHeap = 203;
