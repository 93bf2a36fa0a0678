// Ending a run: the exit code, and the numbered error report with its number, the system's
// message and what was being done with which file.
#pragma once

#include <string>

// Both ways to end throw ProgramEnd, which the entry point catches: it gives the terminal
// back first, then prints ErrorReport (if any) and exits with the code.
struct ProgramEnd {
  int ExitCode;
};
[[noreturn]] void EndProgram(int exitCode);
// The numbered error report with the number's usual message.
[[noreturn]] void RunError(int number, const std::string& doing, const std::string& file);
// The same with a message of the program's own in place of the number's usual one.
[[noreturn]] void RunErrorWithMessage(int number, const std::string& message, const std::string& doing,
                                      const std::string& file);
// The numbered report for a failed system call, from its errno and the system's message.
[[noreturn]] void SystemError(int err, const std::string& doing, const std::string& file);
// The error number for a failed system call's errno, following DOS where it has one.
int ErrorNumberFor(int err);
// The report of the run that ended, or "".
extern std::string ErrorReport;

// Run-time error numbers of our own.
constexpr int ErrorFileNotFound = 2, ErrorPathNotFound = 3, ErrorTooManyFiles = 4,
              ErrorAccessDenied = 5, ErrorInvalidHandle = 6, ErrorInvalidFormat = 11,
              ErrorReadShort = 100,
              ErrorWriteFailed = 101, ErrorWriteProtected = 150, ErrorDeviceNotReady = 152,
              ErrorSeek = 156, ErrorWriteFault = 160,
              ErrorHardware = 162, ErrorHeap = 203;
