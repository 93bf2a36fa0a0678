// The self-test: the program's own file summed over its first 512 bytes and the 512 bytes
// before its last five, against the sum stored in its last four.
#include "verify/self_verify.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "prompts/message.h"
#include "prompts/pause.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/toolkit.h"
#include "store/file_sum.h"
#include "store/format.h"
#include "sys/closing_descriptor.h"
#include "sys/read_all.h"
#include "text/utf8.h"

namespace {

constexpr size_t BlockSize = SumBlockSize;
constexpr int32_t WarningMs = 10000;
// Row 10 starts at column 14 and must end inside the frame at column 70: room for 56
// characters, of which the words after the name take 40.
const char* const FailedWords = " has failed the self-verification test!!";
constexpr size_t MaxShownName = 56 - 40;
// The warning's lines below the one that names the file, on rows 11 to 13.
const char* const WarningLines[3] = {
    "The program may have been accidentally corrupted, or",
    "it may have been infected by a computer virus.",
    "Please run your Anti-virus program to check your PC.",
};

void ReadBlock(int file, uint8_t* into, size_t count, off_t offset, const Text& path) {
  const ssize_t n = ReadAt(file, into, count, offset);
  if (n < 0) SystemError(errno, "testing", path);
  if (static_cast<size_t>(n) != count) RunError(ErrorReadShort, "testing", path);
}

}  // namespace

Text NamePart(const Text& path) {
  const size_t slash = path.rfind('/');
  const Text base = slash == Text::npos ? path : path.substr(slash + 1);
  return base.substr(0, base.find('.'));
}

bool FileMatchesItsSum(const Text& programPath) {
  uint8_t* buffer = static_cast<uint8_t*>(TakeBlock(BlockSize));
  ClosingDescriptor opened{open(programPath.c_str(), O_RDONLY | O_CLOEXEC)};
  const int file = opened.Fd();
  if (file < 0) SystemError(errno, "testing", programPath);
  struct stat st;
  if (fstat(file, &st) != 0) SystemError(errno, "testing", programPath);
  const off_t size = st.st_size;
  // A file too short for the two blocks and the sum cannot pass: its blocks lie before its start.
  if (size < static_cast<off_t>(LastBlockFromEnd)) RunError(ErrorReadShort, "testing", programPath);
  uint8_t stored[4];
  ReadBlock(file, stored, 4, size - 4, programPath);
  ReadBlock(file, buffer, BlockSize, 0, programPath);
  uint32_t sum = SumBytes(buffer, BlockSize);
  ReadBlock(file, buffer, BlockSize, size - static_cast<off_t>(LastBlockFromEnd), programPath);
  sum += SumBytes(buffer, BlockSize);
  opened.Release();
  if (close(file) != 0) SystemError(errno, "testing", programPath);
  ReleaseBlock(buffer, BlockSize);
  return sum == GetU32(stored);
}

void SelfVerify(const Text& programPath) {
  ClearScreen();
  HideCursor();
  if (!FileMatchesItsSum(programPath)) ReportCorruption(NamePart(programPath));
  RestoreStartupColours();
  ClearScreen();
  ShowCursor();
}

void ReportCorruption(const Text& namePart) {
  SetTextColours(7, 0);
  ClearScreen();
  HideCursor();
  OpenPopup(10, 8, 70, 15, 15, 4, FrameDouble);
  PutText(34, 8, AlertFg, AlertBg, " WARNING!!! ");
  // The name is the file's, in UTF-8; the screen shows code page 437.
  PutText(14, 10, AlertFg, AlertBg, CutText(Cp437FromUtf8(namePart), MaxShownName) + FailedWords);
  for (int i = 0; i < 3; ++i) PutText(14, 11 + i, AlertFg, AlertBg, WarningLines[i]);
  Pause(WarningMs);
  ClosePopup();
  ShowCursor();
  RestoreStartupColours();
  EndProgram(0);
}
