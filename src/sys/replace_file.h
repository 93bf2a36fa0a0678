// Replacing a file whole by a rename: the new bytes go to a hidden temporary file beside the
// target, which takes the target's name only once it is complete and on the disk.
#pragma once

#include <sys/types.h>

#include "text/text.h"

// The step of a replacement that failed.
enum class ReplaceStage { None, OpenDirectory, CreateTemporary, SetMode, Write, Flush, Close, Rename };

struct ReplaceResult {
  int Err;  // 0, or the errno of the failure
  ReplaceStage Stage;
};

// Writes the bytes to a temporary file in the directory open as dirFd, gives it the mode (set
// on the file itself, so that the umask takes nothing away), flushes it to the disk, renames
// it over the name in that directory and flushes the directory, so that the new name is on
// the disk too. Every step works on the directory's descriptor: the directory is not looked
// up by name again. On a failure before the rename the temporary file is removed and the
// target is as it was; a failure of the directory's flush (Stage Flush after the rename)
// leaves the new file in place. Signals that would end the run wait until that is done.
ReplaceResult ReplaceInDirectory(int dirFd, const Text& name, const Text& bytes, mode_t mode);
// The same for a path: its directory is opened once and the last part replaced in it.
ReplaceResult ReplaceByRename(const Text& target, const Text& bytes, mode_t mode);
