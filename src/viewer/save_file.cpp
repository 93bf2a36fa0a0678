// Where the saved document goes: replaced by a rename where that keeps the earlier file's
// place, written in place where nothing else can be done.
#include "viewer/save_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/run_error.h"
#include "sys/replace_file.h"
#include "sys/write_all.h"

namespace {

// Create or truncate, write, close: for what cannot be replaced by a rename, and where no
// temporary file can be made beside the name.
void WriteInPlace(const Text& name, const std::string& bytes) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) SystemError(errno, "creating", name);
  const int err = WriteAll(fd, bytes);
  if (err != 0) {
    close(fd);
    SystemError(err, "writing", name);
  }
  if (close(fd) != 0 && errno != EINTR) SystemError(errno, "closing", name);
}

void WriteByRename(const Text& name, const std::string& target, mode_t mode, const std::string& bytes) {
  const ReplaceResult result = ReplaceByRename(target, bytes, mode);
  switch (result.Stage) {
    case ReplaceStage::None: return;
    case ReplaceStage::CreateTemporary:
      // A file that may be written in a directory that may not: it can only be overwritten.
      if (result.Err == EACCES || result.Err == EPERM) return WriteInPlace(name, bytes);
      SystemError(result.Err, "creating", name);
    case ReplaceStage::Close: SystemError(result.Err, "closing", name);
    default: SystemError(result.Err, "writing", name);
  }
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void ReplaceFile(const Text& name, const std::string& bytes) {
  struct stat st;
  if (stat(name.c_str(), &st) != 0) {
    // Nothing of that name: a new file. A dangling link, or a path that cannot be looked
    // at, goes the plain way and meets its own error there.
    if (errno == ENOENT && lstat(name.c_str(), &st) != 0 && errno == ENOENT)
      return WriteByRename(name, name, NewFileMode(), bytes);
    return WriteInPlace(name, bytes);
  }
  if (!S_ISREG(st.st_mode)) return WriteInPlace(name, bytes);
  // The earlier file must itself be one that may be written, as creating over it would
  // require: a read-only file is refused, not replaced.
  const int fd = open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) SystemError(errno, "creating", name);
  close(fd);
  // Through a link the file it leads to is replaced, and the link stays.
  char* real = realpath(name.c_str(), nullptr);
  if (real == nullptr) SystemError(errno, "creating", name);
  const std::string target = real;
  free(real);
  WriteByRename(name, target, st.st_mode & 07777, bytes);
}
