// Reading and replacing whole files.
#include "pack/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sys/read_all.h"
#include "sys/replace_file.h"

namespace {

std::string Reason(const std::string& path, int err) { return path + ": " + std::strerror(err); }

// Used for messages only: "a.txt" gives ".", "/a.txt" gives "/" and "out/a.txt" gives "out".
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
    // The message is built before close, which may change errno.
    error = Reason(path, errno);
    close(fd);
    return false;
  }
  // Opening a directory read-only succeeds, so it has to be turned away here to get a plain
  // message.
  if (S_ISDIR(st.st_mode)) {
    error = path + ": is a directory";
    close(fd);
    return false;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
    if (n < 0) {
      error = Reason(path, errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    // What arrives is counted, not what fstat gave, so the limit also holds for a pipe or a file
    // that grows while it is read. The test comes before the append, so bytes never exceeds limit.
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

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error, size_t limit) {
  struct stat st;
  // The kind is asked before anything is opened, since opening a FIFO would wait for a writer.
  // stat follows symbolic links, so a link to a regular file passes.
  if (stat(path.c_str(), &st) != 0) {
    error = Reason(path, errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = path + ": is a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = path + ": not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    error = path + ": " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(limit) +
            " that any reader file can hold";
    return false;
  }
  // The limit goes along because the file may have grown since stat.
  return ReadWholeFile(path, bytes, error, limit);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode, std::string& error) {
  const size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path such as "out/" has nothing behind its last slash; an empty path ends up here too.
  if (base.empty()) {
    error = path + ": names a directory, not a file";
    return false;
  }
  const ReplaceResult result = ReplaceByRename(path, bytes, static_cast<mode_t>(mode));
  const std::string reason = std::strerror(result.Err);
  switch (result.Stage) {
    case ReplaceStage::None: return true;
    case ReplaceStage::OpenDirectory:
    // Both stages fail on the directory and not on the file, so the message names the directory.
    case ReplaceStage::CreateTemporary: error = "cannot create a file in " + DirectoryOf(path) + ": " + reason; break;
    case ReplaceStage::SetMode: error = "cannot set the mode of " + path + ": " + reason; break;
    case ReplaceStage::Rename: error = "cannot replace " + path + ": " + reason; break;
    default: error = "cannot write " + path + ": " + reason; break;
  }
  return false;
}
