// The save of a whole file: the one look-up of the name, then reserve, write, cut to length
// and flush on the descriptors it gave.
#include "sys/save_in_place.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "sys/held_signals.h"
#include "sys/replace_file.h"
#include "sys/write_all.h"
#include "text/list.h"

namespace {

// The size limit of this process (ulimit -f): writing past it would fail part-way, and with
// SIGXFSZ, so a longer file is refused before anything is written.
bool BeyondSizeLimit(size_t length) {
  rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  return length > limit.rlim_cur;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name in the directory still leads to this very file (not through a link).
bool NameStillLeadsTo(const SaveTarget& target, const struct stat& file) {
  struct stat now;
  return fstatat(target.Dir.Fd(), target.Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, file);
}

// 0, or the errno of a reservation that failed. A file system that has no reservation says
// EOPNOTSUPP (ENOSYS on old kernels).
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

// Cuts a file that a failed reservation grew back to its old length, where its old text is
// whole again. The reservation's error is the one to report unless the cut fails too.
SaveResult UndoReservation(int fd, off_t oldSize, int err) {
  struct stat after;
  if (fstat(fd, &after) == 0 && after.st_size != oldSize && ftruncate(fd, oldSize) != 0)
    return SaveResult{errno, SaveStage::Truncate};
  return SaveResult{err, SaveStage::Reserve};
}

// Where the file system has no fallocate: the part of the new text past the old length is
// appended first, so that the disk fills (if it does) while the old text is still whole.
SaveResult ReserveByAppending(int fd, off_t oldSize, const Text& bytes) {
  const size_t old = static_cast<size_t>(oldSize);
  if (bytes.size() <= old) return SaveResult{0, SaveStage::None};
  if (const int err = WriteAllAt(fd, bytes.data() + old, bytes.size() - old, oldSize); err != 0)
    return UndoReservation(fd, oldSize, err);
  return SaveResult{0, SaveStage::None};
}

// Writes the first bytes from the start (those past written, when already there), cuts the
// file to the length and flushes it.
SaveResult WriteOver(int fd, const Text& bytes, size_t upTo) {
  if (const int err = WriteAllAt(fd, bytes.data(), upTo, 0); err != 0) return SaveResult{err, SaveStage::Write};
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return SaveResult{errno, SaveStage::Truncate};
  if (fsync(fd) != 0 && errno != EINVAL) return SaveResult{errno, SaveStage::Flush};
  return SaveResult{0, SaveStage::None};
}

SaveResult CloseFile(ClosingDescriptor& file) {
  if (close(file.Release()) != 0 && errno != EINTR) return SaveResult{errno, SaveStage::Close};
  return SaveResult{0, SaveStage::None};
}

SaveResult SaveNewFile(SaveTarget& target, const Text& bytes) {
  target.File.Reset(openat(target.Dir.Fd(), target.Name.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666));
  // Something took the name since it was looked at: it is not what the user was asked about.
  if (!target.File.Open()) return SaveResult{errno == EEXIST ? 0 : errno, errno == EEXIST ? SaveStage::Changed : SaveStage::Open};
  struct stat made;
  if (fstat(target.File.Fd(), &made) != 0) made = {};
  SaveResult result{0, SaveStage::None};
  if (const int err = Reserve(target.File.Fd(), bytes.size()); err != 0 && !NoReservation(err))
    result = SaveResult{err, SaveStage::Reserve};
  if (result.Err == 0) result = WriteOver(target.File.Fd(), bytes, bytes.size());
  if (result.Err == 0) result = CloseFile(target.File);
  // Half a new file is no file: nothing of that name was there before. Only the file made
  // here is removed, should another have taken its name meanwhile.
  if (result.Err != 0) {
    target.File.Reset();
    if (NameStillLeadsTo(target, made)) unlinkat(target.Dir.Fd(), target.Name.c_str(), 0);
    return result;
  }
  // The new name is on the disk once its directory is.
  (void)fsync(target.Dir.Fd());
  return result;
}

SaveResult SaveExistingFile(SaveTarget& target, const Text& bytes) {
  const int fd = target.File.Fd();
  const struct stat& st = target.Before;
  const int err = Reserve(fd, bytes.size());
  if (err != 0 && !NoReservation(err)) return UndoReservation(fd, st.st_size, err);
  if (err != 0 && target.Direct && RenameKeepsTheFile(fd, st) && NameStillLeadsTo(target, st)) {
    // Nothing can be reserved here, but a complete copy can take the name, in the directory
    // that was opened.
    const ReplaceResult replaced = ReplaceInDirectory(target.Dir.Fd(), target.Name, bytes, st.st_mode & 07777);
    switch (replaced.Stage) {
      case ReplaceStage::None: return SaveResult{0, SaveStage::None};
      // No file can be made or renamed in the directory: the file is written in place.
      case ReplaceStage::OpenDirectory:
      case ReplaceStage::CreateTemporary:
      case ReplaceStage::Rename: break;
      case ReplaceStage::Flush: return SaveResult{replaced.Err, SaveStage::Flush};
      case ReplaceStage::Close: return SaveResult{replaced.Err, SaveStage::Close};
      default: return SaveResult{replaced.Err, SaveStage::Write};
    }
  }
  if (err != 0) {
    if (const SaveResult reserved = ReserveByAppending(fd, st.st_size, bytes); reserved.Stage != SaveStage::None)
      return reserved;
  }
  const size_t upTo = err != 0 ? Min(bytes.size(), static_cast<size_t>(st.st_size)) : bytes.size();
  if (const SaveResult written = WriteOver(fd, bytes, upTo); written.Stage != SaveStage::None) return written;
  return CloseFile(target.File);
}

}  // namespace

SaveResult OpenSaveTarget(const Text& path, SaveTarget& target) {
  target = SaveTarget{};
  const size_t slash = path.rfind('/');
  const Text dir = slash == Text::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  target.Name = slash == Text::npos ? path : path.substr(slash + 1);
  if (target.Name.empty()) target.Name = ".";
  // Readable, so that the directory can be flushed after a rename; one that cannot be read
  // (write and search only) is still good for everything else.
  target.Dir.Reset(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!target.Dir.Open() && errno == EACCES) target.Dir.Reset(open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!target.Dir.Open()) return SaveResult{errno, SaveStage::Open};
  const int dirFd = target.Dir.Fd();
  const char* name = target.Name.c_str();
  // What the name is, looked at without opening it for writing: a device or a FIFO must not
  // be opened so.
  ClosingDescriptor looked(openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (!looked.Open()) {
    if (errno == ENOENT) return SaveResult{0, SaveStage::None};  // a new name
    return SaveResult{errno, SaveStage::Open};
  }
  struct stat st;
  if (fstat(looked.Fd(), &st) != 0) return SaveResult{errno, SaveStage::Open};
  target.Direct = !S_ISLNK(st.st_mode);
  if (!target.Direct) {
    // A link is followed to the file it leads to; one that leads nowhere is refused rather
    // than making a file at its far end.
    looked.Reset(openat(dirFd, name, O_PATH | O_CLOEXEC));
    if (!looked.Open()) return SaveResult{errno == ENOENT ? EEXIST : errno, SaveStage::Open};
    if (fstat(looked.Fd(), &st) != 0) return SaveResult{errno, SaveStage::Open};
  }
  if (S_ISDIR(st.st_mode)) return SaveResult{EISDIR, SaveStage::Open};
  if (!S_ISREG(st.st_mode)) return SaveResult{0, SaveStage::NotRegular};
  // O_NONBLOCK: should a FIFO have taken the name since the look, the open must not wait for
  // a reader; whatever it opens is compared with what was looked at.
  target.File.Reset(openat(dirFd, name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (target.Direct ? O_NOFOLLOW : 0)));
  if (!target.File.Open()) {
    if (errno == ENXIO || errno == ELOOP) return SaveResult{0, SaveStage::Changed};
    return SaveResult{errno, SaveStage::Open};
  }
  struct stat opened;
  if (fstat(target.File.Fd(), &opened) != 0) return SaveResult{errno, SaveStage::Open};
  if (!SameFile(opened, st)) {
    target.File.Reset();
    return SaveResult{0, SaveStage::Changed};
  }
  if (fcntl(target.File.Fd(), F_SETFL, 0) != 0) return SaveResult{errno, SaveStage::Open};
  target.Before = opened;
  return SaveResult{0, SaveStage::None};
}

bool TargetExists(const SaveTarget& target) { return target.File.Open(); }

SaveResult SaveToTarget(SaveTarget& target, const Text& bytes) {
  if (!target.Dir.Open()) return SaveResult{EBADF, SaveStage::Open};
  if (BeyondSizeLimit(bytes.size())) return SaveResult{EFBIG, SaveStage::Reserve};
  const HeldSignals held;
  if (!TargetExists(target)) return SaveNewFile(target, bytes);
  return SaveExistingFile(target, bytes);
}

SaveResult SaveKeepingFile(const Text& path, const Text& bytes) {
  SaveTarget target;
  if (const SaveResult opened = OpenSaveTarget(path, target); opened.Stage != SaveStage::None) return opened;
  return SaveToTarget(target, bytes);
}
