// The save of a whole file in place: reserve, write, cut to length, flush.
#include "sys/save_in_place.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "sys/closing_descriptor.h"
#include "sys/held_signals.h"
#include "sys/replace_file.h"
#include "sys/write_all.h"

namespace {

// The size limit of this process (ulimit -f): writing past it would fail part-way, and with
// SIGXFSZ, so a longer file is refused before anything is written.
bool BeyondSizeLimit(size_t length) {
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  return length > limit.rlim_cur;
}

// 0, or the errno of a reservation that failed. A file system that has no reservation says
// EOPNOTSUPP.
int Reserve(int fd, size_t length) {
  if (length == 0) return 0;
  return fallocate(fd, 0, 0, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

bool NoReservation(int err) { return err == EOPNOTSUPP || err == ENOSYS; }

// Whether a new file of the saver's own would be the same as this one to everyone who uses it.
bool RenameKeepsTheFile(int fd, const struct stat& st) {
  if (st.st_nlink != 1 || st.st_uid != geteuid() || st.st_gid != getegid()) return false;
  // An ACL is an extended attribute too; a file system without them has none to lose.
  const ssize_t names = flistxattr(fd, nullptr, 0);
  return names == 0 || (names < 0 && (errno == ENOTSUP || errno == ENOSYS));
}

// Writes the bytes from the start, cuts the file to their length, flushes it.
SaveResult WriteOver(int fd, const std::string& bytes) {
  if (const int err = WriteAll(fd, bytes); err != 0) return SaveResult{err, SaveStage::Write};
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return SaveResult{errno, SaveStage::Write};
  if (fsync(fd) != 0 && errno != EINVAL) return SaveResult{errno, SaveStage::Flush};
  return SaveResult{0, SaveStage::None};
}

SaveResult CloseFile(ClosingDescriptor& file) {
  const int fd = file.Fd;
  file.Fd = -1;
  if (close(fd) != 0 && errno != EINTR) return SaveResult{errno, SaveStage::Close};
  return SaveResult{0, SaveStage::None};
}

SaveResult SaveNewFile(const std::string& path, const std::string& bytes) {
  if (BeyondSizeLimit(bytes.size())) return SaveResult{EFBIG, SaveStage::Reserve};
  ClosingDescriptor file{open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666)};
  if (file.Fd < 0) return SaveResult{errno, SaveStage::Open};
  SaveResult result{0, SaveStage::None};
  if (const int err = Reserve(file.Fd, bytes.size()); err != 0 && !NoReservation(err))
    result = SaveResult{err, SaveStage::Reserve};
  if (result.Err == 0) result = WriteOver(file.Fd, bytes);
  if (result.Err == 0) result = CloseFile(file);
  // Half a new file is no file: nothing of that name was there before.
  if (result.Err != 0) unlink(path.c_str());
  return result;
}

SaveResult SaveExistingFile(const std::string& path, const std::string& bytes) {
  if (BeyondSizeLimit(bytes.size())) return SaveResult{EFBIG, SaveStage::Reserve};
  // O_NONBLOCK: should a FIFO have taken the name since it was looked at, the open must not
  // wait for a reader; it is refused below.
  ClosingDescriptor file{open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)};
  if (file.Fd < 0) {
    if (errno == ENXIO) return SaveResult{0, SaveStage::NotRegular};
    return SaveResult{errno, SaveStage::Open};
  }
  struct stat st;
  if (fstat(file.Fd, &st) != 0) return SaveResult{errno, SaveStage::Open};
  if (!S_ISREG(st.st_mode)) return SaveResult{0, SaveStage::NotRegular};
  fcntl(file.Fd, F_SETFL, 0);
  const int err = Reserve(file.Fd, bytes.size());
  if (err != 0 && !NoReservation(err)) {
    // A reservation that failed part-way may have grown the file; it goes back to its length.
    struct stat after;
    if (fstat(file.Fd, &after) == 0 && after.st_size != st.st_size) (void)ftruncate(file.Fd, st.st_size);
    return SaveResult{err, SaveStage::Reserve};
  }
  if (err != 0 && RenameKeepsTheFile(file.Fd, st)) {
    // Nothing can be reserved here, but a complete copy can take the name.
    char* real = realpath(path.c_str(), nullptr);
    if (real != nullptr) {
      const std::string target = real;
      free(real);
      const ReplaceResult replaced = ReplaceByRename(target, bytes, st.st_mode & 07777);
      switch (replaced.Stage) {
        case ReplaceStage::None: return SaveResult{0, SaveStage::None};
        // No file can be made or renamed in the directory: the file is written in place.
        case ReplaceStage::CreateTemporary:
        case ReplaceStage::Rename: break;
        case ReplaceStage::Flush: return SaveResult{replaced.Err, SaveStage::Flush};
        case ReplaceStage::Close: return SaveResult{replaced.Err, SaveStage::Close};
        default: return SaveResult{replaced.Err, SaveStage::Write};
      }
    }
  }
  if (const SaveResult written = WriteOver(file.Fd, bytes); written.Err != 0) return written;
  return CloseFile(file);
}

}  // namespace

SaveResult SaveKeepingFile(const std::string& path, const std::string& bytes) {
  const HeldSignals held;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return SaveResult{errno, SaveStage::Open};
    // Nothing of that name, or a link that leads nowhere: the exclusive create refuses the
    // link rather than making a file at its far end.
    return SaveNewFile(path, bytes);
  }
  if (S_ISDIR(st.st_mode)) return SaveResult{EISDIR, SaveStage::Open};
  if (!S_ISREG(st.st_mode)) return SaveResult{0, SaveStage::NotRegular};
  return SaveExistingFile(path, bytes);
}
