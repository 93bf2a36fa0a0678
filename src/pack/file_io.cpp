// Reading and replacing whole files.
#include "pack/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "screen/write_all.h"

namespace {

std::string Reason(const std::string& path, int err) { return path + ": " + std::strerror(err); }

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, size_t limit) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Reason(path, errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    error = Reason(path, errno);
    close(fd);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = path + ": is a directory";
    close(fd);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Reason(path, errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    if (bytes.size() + static_cast<size_t>(n) > limit) {
      error = path + ": larger than " + std::to_string(limit) + " bytes";
      close(fd);
      return false;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode, std::string& error) {
  const std::string dir = DirectoryOf(path);
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) {
    error = path + ": names a directory, not a file";
    return false;
  }
  std::string name = (dir == "/" ? "" : dir) + "/." + base + ".XXXXXX";
  std::vector<char> temp(name.begin(), name.end());
  temp.push_back('\0');
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a file in " + dir + ": " + std::strerror(errno);
    return false;
  }
  const std::string tempPath = temp.data();
  auto fail = [&](const std::string& what) {
    error = what;
    close(fd);
    unlink(tempPath.c_str());
    return false;
  };
  if (const int err = WriteAll(fd, bytes); err != 0) return fail("cannot write " + path + ": " + std::strerror(err));
  // The mode is set on the file itself, so that the umask does not take away execution.
  if (fchmod(fd, static_cast<mode_t>(mode)) != 0) return fail("cannot set the mode of " + path + ": " + std::strerror(errno));
  if (fsync(fd) != 0) return fail("cannot write " + path + ": " + std::strerror(errno));
  if (close(fd) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    unlink(tempPath.c_str());
    return false;
  }
  if (rename(tempPath.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + std::strerror(errno);
    unlink(tempPath.c_str());
    return false;
  }
  return true;
}
