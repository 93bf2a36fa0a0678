// The self-test: the program's own file summed over its first 512 bytes and the 512 bytes
// before its last five, against the sum stored in its last four.
#include "verify/self_verify.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "prompts/message.h"
#include "prompts/pause.h"
#include "screen/runtime.h"
#include "screen/toolkit.h"
#include "store/file_sum.h"
#include "store/format.h"

namespace {

constexpr size_t BlockSize = SumBlockSize;
constexpr int32_t WarningMs = 10000;

void ReadBlock(int file, uint8_t* into, size_t count, off_t offset, const Text& path) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(file, into + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) SystemError(errno, "testing", path);
    if (n == 0) RunError(ErrorReadShort, "testing", path);
    done += static_cast<size_t>(n);
  }
}

}  // namespace

Text NamePart(const Text& path) {
  const size_t slash = path.rfind('/');
  const Text base = slash == Text::npos ? path : path.substr(slash + 1);
  return base.substr(0, base.find('.'));
}

bool FileMatchesItsSum(const Text& programPath) {
  uint8_t* buffer = static_cast<uint8_t*>(TakeBlock(BlockSize));
  const int file = open(programPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) SystemError(errno, "testing", programPath);
  struct stat st;
  if (fstat(file, &st) != 0) SystemError(errno, "testing", programPath);
  const off_t size = st.st_size;
  // A file too short for the two blocks and the sum cannot pass: its blocks lie before its start.
  if (size < static_cast<off_t>(LastBlockFromEnd)) {
    close(file);
    RunError(ErrorReadShort, "testing", programPath);
  }
  uint8_t stored[4];
  ReadBlock(file, stored, 4, size - 4, programPath);
  ReadBlock(file, buffer, BlockSize, 0, programPath);
  uint32_t sum = SumBytes(buffer, BlockSize);
  ReadBlock(file, buffer, BlockSize, size - static_cast<off_t>(LastBlockFromEnd), programPath);
  sum += SumBytes(buffer, BlockSize);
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
  PutText(34, 8, 14, 4, " WARNING!!! ");
  PutText(14, 10, 14, 4, namePart + " has failed the self-verification test!!");
  PutText(14, 11, 14, 4, "The program may have been accidentally corrupted, or");
  PutText(14, 12, 14, 4, "it may have been infected by a computer virus.");
  PutText(14, 13, 14, 4, "Please run your Anti-virus program to check your PC.");
  Pause(WarningMs);
  ClosePopup();
  ShowCursor();
  RestoreStartupColours();
  EndProgram(0);
}
