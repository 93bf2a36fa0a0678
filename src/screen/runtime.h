// The run-time services under the program: current text colours, clearing, console line
// input, the key-pressed test, time, the heap, and the numbered error report that ends a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/text.h"

// --- Current text colours, used for clearing and for the console's echo.
extern uint8_t TextAttr;
// The colours in force when the program started: light grey on black.
constexpr uint8_t StartupAttr = 0x07;
void SetCurrentColours(int fg, int bg);
void RestoreStartupColours();
// Blank screen in the current colours, cursor at column 1, row 1.
void ClearScreen();

// --- Console line input at the cursor: echo in the current colours, wrapping at column 80
// and scrolling the grid past the last row; Backspace removes the last character, Esc all
// of them, Enter ends. At most 126 characters can be typed.
constexpr size_t ConsoleLineLimit = 126;
Text ReadConsoleLine();

// --- Keyboard, mouse and time, passed to the device.
bool KeyPressed();
void DiscardKeyboard();
uint32_t ReadTickCount();
unsigned ReadMouseButtons();
void ClearButtonReleases(int button);

// --- Heap: fixed-size blocks, released with the same size. A request that cannot be met
// ends the run with error 203.
void* TakeBlock(size_t size);
void ReleaseBlock(void* block, size_t size);
// Size of the largest block that could be taken now (32-bit).
uint32_t LargestFreeBlock();
// Bytes in blocks taken and not yet released.
extern size_t HeapInUse;
// Releases every block still taken: the end of a run gives all memory back.
void ReleaseAllBlocks();
// When non-zero, the heap holds only this many bytes (tests set it to try the limits).
extern size_t HeapLimit;

// --- Ending the run. Both throw ProgramEnd, which the entry point catches: it gives the
// terminal back first, then prints ErrorReport (if any) and exits with the code.
struct ProgramEnd {
  int ExitCode;
};
[[noreturn]] void EndProgram(int exitCode);
// The numbered error report: the error number, the system's message and what was being done
// with which file.
[[noreturn]] void RunError(int number, const std::string& doing, const std::string& file);
// The same with a message of the program's own in place of the number's usual one.
[[noreturn]] void RunErrorWithMessage(int number, const std::string& message, const std::string& doing,
                                      const std::string& file);
// The numbered report for a failed system call, from its errno and the system's message.
[[noreturn]] void SystemError(int err, const std::string& doing, const std::string& file);
// The error number for a failed system call's errno, following DOS where it has one.
int ErrorNumberFor(int err);
// The system's message for an error number given by ErrorNumberFor or the run-time's own
// numbers (100 short read, 101 failed write, 203 heap).
extern std::string ErrorReport;

// Run-time error numbers of our own.
constexpr int ErrorFileNotFound = 2, ErrorPathNotFound = 3, ErrorTooManyFiles = 4,
              ErrorAccessDenied = 5, ErrorInvalidHandle = 6, ErrorInvalidFormat = 11,
              ErrorReadShort = 100,
              ErrorWriteFailed = 101, ErrorWriteProtected = 150, ErrorDeviceNotReady = 152,
              ErrorSeek = 156, ErrorWriteFault = 160,
              ErrorHardware = 162, ErrorHeap = 203;

// Resets the run-time between runs (tests run many in one process).
void ResetRuntime();
