// Replacing a file whole: the new text goes to a temporary file beside it, which takes the
// name only once it is complete.
#include "viewer/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "screen/runtime.h"
#include "screen/write_all.h"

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

// The temporary file's pattern: a hidden name beside the target.
std::string TemporaryPattern(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + base + ".XXXXXX";
}

[[noreturn]] void FailTemporary(int fd, const std::vector<char>& temp, int err, const Text& name) {
  close(fd);
  unlink(temp.data());
  SystemError(err, "writing", name);
}

void WriteByRename(const Text& name, const std::string& target, mode_t mode, const std::string& bytes) {
  const std::string pattern = TemporaryPattern(target);
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    // A file that may be written in a directory that may not: it can only be overwritten.
    if (errno == EACCES || errno == EPERM) return WriteInPlace(name, bytes);
    SystemError(errno, "creating", name);
  }
  if (fchmod(fd, mode) != 0) FailTemporary(fd, temp, errno, name);
  int err = WriteAll(fd, bytes);
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (err != 0) FailTemporary(fd, temp, err, name);
  if (close(fd) != 0 && errno != EINTR) {
    err = errno;
    unlink(temp.data());
    SystemError(err, "closing", name);
  }
  if (rename(temp.data(), target.c_str()) != 0) {
    err = errno;
    unlink(temp.data());
    SystemError(err, "writing", name);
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
