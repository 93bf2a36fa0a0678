// The temporary file, flush and rename of a whole-file replacement.
#include "sys/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "sys/held_signals.h"
#include "sys/write_all.h"

namespace {

// The temporary file's pattern: a hidden name beside the target.
std::string TemporaryPattern(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  return dir + "." + base + ".XXXXXX";
}

}  // namespace

ReplaceResult ReplaceByRename(const std::string& target, const std::string& bytes, mode_t mode) {
  // A signal that ends the run waits until the temporary file is renamed or removed.
  const HeldSignals held;
  const std::string pattern = TemporaryPattern(target);
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return ReplaceResult{errno, ReplaceStage::CreateTemporary};
  auto fail = [&](int err, ReplaceStage stage, bool open) {
    if (open) close(fd);
    unlink(temp.data());
    return ReplaceResult{err, stage};
  };
  if (fchmod(fd, mode) != 0) return fail(errno, ReplaceStage::SetMode, true);
  if (const int err = WriteAll(fd, bytes); err != 0) return fail(err, ReplaceStage::Write, true);
  if (fsync(fd) != 0) return fail(errno, ReplaceStage::Flush, true);
  if (close(fd) != 0 && errno != EINTR) return fail(errno, ReplaceStage::Close, false);
  if (rename(temp.data(), target.c_str()) != 0) return fail(errno, ReplaceStage::Rename, false);
  return ReplaceResult{0, ReplaceStage::None};
}
