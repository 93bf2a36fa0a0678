// Replacing a file whole by a rename: the new bytes go to a hidden temporary file beside the
// target, which takes the target's name only once it is complete and on the disk.
#pragma once

#include <sys/types.h>

#include <string>

// The step of a replacement that failed.
enum class ReplaceStage { None, CreateTemporary, SetMode, Write, Flush, Close, Rename };

struct ReplaceResult {
  int Err;  // 0, or the errno of the failure
  ReplaceStage Stage;
};

// Writes the bytes to a temporary file in the target's directory, gives it the mode (set on
// the file itself, so that the umask takes nothing away), flushes it to the disk and renames
// it over the target. On a failure the temporary file is removed and the target is as it was;
// a SIGINT, SIGTERM, SIGHUP or SIGQUIT meanwhile takes effect only once that is done.
ReplaceResult ReplaceByRename(const std::string& target, const std::string& bytes, mode_t mode);
