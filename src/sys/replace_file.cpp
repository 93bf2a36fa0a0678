// The temporary file, flush, rename and directory flush of a whole-file replacement.
#include "sys/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "sys/closing_descriptor.h"
#include "sys/held_signals.h"
#include "sys/write_all.h"

namespace {

// A hidden name beside the target, short enough for any file system (the target's name is
// cut to leave room for the dot and the random part).
Text TemporaryName(const Text& name) {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[8] = {};
  if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // Without the kernel's randomness the process id and the clock still make clashes rare;
    // the exclusive create below refuses any that happens.
    const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u ^ static_cast<unsigned long>(time(nullptr));
    for (size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(mix >> (i * 5));
  }
  Text temp = "." + name.substr(0, 200) + ".";
  for (const unsigned char r : random) temp += Letters[r % (sizeof Letters - 1)];
  return temp;
}

}  // namespace

ReplaceResult ReplaceInDirectory(int dirFd, const Text& name, const Text& bytes, mode_t mode) {
  // A signal that ends the run waits until the temporary file is renamed or removed.
  const HeldSignals held;
  Text temp;
  ClosingDescriptor file;
  for (int attempt = 0; attempt < 100 && !file.Open(); ++attempt) {
    temp = TemporaryName(name);
    file.Reset(openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600));
    if (!file.Open() && errno != EEXIST) return ReplaceResult{errno, ReplaceStage::CreateTemporary};
  }
  if (!file.Open()) return ReplaceResult{EEXIST, ReplaceStage::CreateTemporary};
  auto fail = [&](int err, ReplaceStage stage) {
    file.Reset();
    unlinkat(dirFd, temp.c_str(), 0);
    return ReplaceResult{err, stage};
  };
  if (fchmod(file.Fd(), mode) != 0) return fail(errno, ReplaceStage::SetMode);
  if (const int err = WriteAll(file.Fd(), bytes); err != 0) return fail(err, ReplaceStage::Write);
  if (fsync(file.Fd()) != 0) return fail(errno, ReplaceStage::Flush);
  if (close(file.Release()) != 0 && errno != EINTR) return fail(errno, ReplaceStage::Close);
  if (renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) return fail(errno, ReplaceStage::Rename);
  // The rename is on the disk only once the directory is; a file system that cannot flush a
  // directory (EINVAL) keeps it as it keeps everything else.
  if (fsync(dirFd) != 0 && errno != EINVAL && errno != EBADF) return ReplaceResult{errno, ReplaceStage::Flush};
  return ReplaceResult{0, ReplaceStage::None};
}

ReplaceResult ReplaceByRename(const Text& target, const Text& bytes, mode_t mode) {
  const size_t slash = target.rfind('/');
  const Text dir = slash == Text::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const Text name = slash == Text::npos ? target : target.substr(slash + 1);
  // O_RDONLY, not O_PATH: fsync needs a descriptor that can read.
  const ClosingDescriptor dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dirFd.Open()) return ReplaceResult{errno, ReplaceStage::OpenDirectory};
  return ReplaceInDirectory(dirFd.Fd(), name, bytes, mode);
}
