// The run-time services: colours, clearing, line input, heap accounting and the error report.
#include "screen/runtime.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "screen/device.h"
#include "screen/grid.h"
#include "screen/toolkit.h"

// Holds the state a run shares and the ways to end that run. Colour changes set one attribute,
// which clearing, scrolling and the typed echo then use. Blocks of memory are listed and counted
// as they are taken, so that leftovers can be freed together. Failures fill in ErrorReport and
// then throw ProgramEnd, so nothing after such a call runs. Keyboard, mouse and time calls go to
// ActiveDevice, which must be set before them.
uint8_t TextAttr = StartupAttr;
size_t HeapInUse = 0;
size_t HeapLimit = 0;
std::string ErrorReport;

void SetCurrentColours(int fg, int bg) { TextAttr = MakeAttr(fg, bg); }
void RestoreStartupColours() { TextAttr = StartupAttr; }
void ClearScreen() { ClearGrid(TextAttr); }

namespace {

// Moves the echo position one cell on, wrapping at column 80 and scrolling past row 25.
void AdvanceCursor() {
  if (++Screen.Cursor.Col > ScreenCols) {
    Screen.Cursor.Col = 1;
    if (++Screen.Cursor.Row > ScreenRows) {
      Screen.Cursor.Row = ScreenRows;
      ScrollGridUp(TextAttr);
    }
  }
}

// Undoes one AdvanceCursor. The cursor stands one cell past the last echo, so it steps back before
// the blank is written: from column 1 of row 5 it goes to column 80 of row 4.
void EraseLastEcho() {
  if (--Screen.Cursor.Col < 1) {
    Screen.Cursor.Col = ScreenCols;
    if (--Screen.Cursor.Row < 1) Screen.Cursor.Row = 1;
  }
  SetCell(Screen.Cursor.Col, Screen.Cursor.Row, ' ', TextAttr);
}

}  // namespace

// The grid is presented before each read, so the echo of one key shows while the next is awaited.
// The Enter that ends the line is not part of the result; Enter alone gives an empty line.
Text ReadConsoleLine() {
  Text line;
  for (;;) {
    ActiveDevice->Present(Screen);
    const KeyEvent event = ActiveDevice->ReadEvent();
    if (event.Code == 13) break;
    if (event.Code == 8) {
      if (!line.empty()) {
        line.pop_back();
        EraseLastEcho();
      }
    } else if (event.Code == 27) {
      while (!line.empty()) {
        line.pop_back();
        EraseLastEcho();
      }
    } else if ((event.IsText || event.Code < 128) && event.Code >= 32) {
      // Codes of 128 and more get here only as text, so a mouse press (133) is passed over. A full
      // line drops the character without an echo, which keeps one cell on the screen for each
      // character held.
      if (line.size() < ConsoleLineLimit) {
        line.push_back(static_cast<char>(event.Code));
        SetCell(Screen.Cursor.Col, Screen.Cursor.Row, event.Code, TextAttr);
        AdvanceCursor();
      }
    }
  }
  return line;
}

bool KeyPressed() { return ActiveDevice->InputWaiting(); }
void DiscardKeyboard() { ActiveDevice->DiscardInput(); }
uint32_t ReadTickCount() { return ActiveDevice->TickCount(); }
unsigned ReadMouseButtons() { return ActiveDevice->MouseButtons(); }
void ClearButtonReleases(int button) { ActiveDevice->ResetButtonReleases(button); }

namespace {
struct TakenBlock {
  void* Block;
  size_t Size;
};
// The few blocks a run holds at once (at most six), so that a run that ends early can give
// them all back.
std::vector<TakenBlock> TakenBlocks;
}  // namespace

void* TakeBlock(size_t size) {
  // Tested before malloc, so a refused request changes nothing: with a limit of 1000 and 900 bytes
  // in use, 200 more would make 1100 and end the run. RunError throws, so the caller never
  // receives a null pointer.
  if (HeapLimit != 0 && HeapInUse + size > HeapLimit) RunError(ErrorHeap, "taking memory", "");
  void* block = std::malloc(size);
  if (block == nullptr) RunError(ErrorHeap, "taking memory", "");
  TakenBlocks.push_back(TakenBlock{block, size});
  HeapInUse += size;
  return block;
}

// The size must be the one given to TakeBlock, since it comes off the unsigned HeapInUse as it is.
void ReleaseBlock(void* block, size_t size) {
  if (block == nullptr) return;
  for (size_t i = TakenBlocks.size(); i-- > 0;)
    if (TakenBlocks[i].Block == block) {
      TakenBlocks.erase(TakenBlocks.begin() + static_cast<long>(i));
      break;
    }
  std::free(block);
  HeapInUse -= size;
}

// Pointers from TakeBlock are dead after this. Passing one to ReleaseBlock later would free it
// twice.
void ReleaseAllBlocks() {
  for (const TakenBlock& t : TakenBlocks) std::free(t.Block);
  TakenBlocks.clear();
  HeapInUse = 0;
}

uint32_t LargestFreeBlock() {
  // At or over the limit the answer is 0, because the unsigned subtraction would wrap. With a
  // limit of 1000 and 900 in use it is 100.
  if (HeapLimit != 0) return HeapInUse >= HeapLimit ? 0 : static_cast<uint32_t>(HeapLimit - HeapInUse);
  // The system gives no such figure; a block that can be taken is free.
  constexpr size_t Probe = 1 << 20;
  void* block = std::malloc(Probe);
  if (block == nullptr) return 0;
  std::free(block);
  return Probe;
}

void EndProgram(int exitCode) { throw ProgramEnd{exitCode}; }

namespace {

const char* MessageFor(int number) {
  switch (number) {
    case ErrorFileNotFound: return "file not found";
    case ErrorPathNotFound: return "path not found";
    case ErrorTooManyFiles: return "too many open files";
    case ErrorAccessDenied: return "access denied";
    case ErrorInvalidHandle: return "invalid file handle";
    case ErrorInvalidFormat: return "not a reader file";
    case ErrorReadShort: return "the file ends before the data";
    case ErrorWriteFailed: return "write failed (disk full)";
    case ErrorWriteProtected: return "the file system is read-only";
    case ErrorDeviceNotReady: return "device not ready";
    case ErrorSeek: return "seek failed";
    case ErrorWriteFault: return "device write fault";
    case ErrorHeap: return "out of memory";
    default: return "system error";
  }
}

}  // namespace

// Several errno values share one number. Those not listed, such as EIO, become ErrorHardware
// (162).
int ErrorNumberFor(int err) {
  switch (err) {
    case ENOENT: return ErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ErrorPathNotFound;
    case EMFILE:
    case ENFILE: return ErrorTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EEXIST: return ErrorAccessDenied;
    case EBADF: return ErrorInvalidHandle;
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return ErrorWriteFailed;
    case EROFS: return ErrorWriteProtected;
    case ENXIO:
    case ENODEV:
    case EBUSY: return ErrorDeviceNotReady;
    case ESPIPE:
    case EINVAL: return ErrorSeek;
    case EPIPE: return ErrorWriteFault;
    case ENOMEM: return ErrorHeap;
    default: return ErrorHardware;
  }
}

void RunError(int number, const std::string& doing, const std::string& file) {
  RunErrorWithMessage(number, MessageFor(number), doing, file);
}

void RunErrorWithMessage(int number, const std::string& message, const std::string& doing,
                         const std::string& file) {
  // Number 203 while "taking memory", with no file, reads "Error 203: out of memory (taking
  // memory)". An empty `doing` leaves out the file as well.
  ErrorReport = "Error " + std::to_string(number) + ": " + message;
  if (!doing.empty()) ErrorReport += " (" + doing + (file.empty() ? "" : " " + file) + ")";
  throw ProgramEnd{number};
}

void SystemError(int err, const std::string& doing, const std::string& file) {
  const int number = ErrorNumberFor(err);
  // The words come from the errno itself, so EACCES and EPERM still read differently although both
  // are number 5.
  ErrorReport = "Error " + std::to_string(number) + ": " + std::strerror(err);
  if (!doing.empty()) ErrorReport += " (" + doing + (file.empty() ? "" : " " + file) + ")";
  throw ProgramEnd{number};
}

void ResetRuntime() {
  TextAttr = StartupAttr;
  ErrorReport.clear();
  // Forgets open popups without restoring the cells under them; the clearing that follows blanks
  // the grid anyway. Blocks and HeapLimit are left as they are.
  ResetPopups();
  ClearGrid(StartupAttr);
  Screen.Cursor.Visible = true;
}
