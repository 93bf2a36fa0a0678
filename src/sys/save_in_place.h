// Writing a whole file for the user so that it stays the same file: an existing one keeps its
// inode, owner, group, mode, ACLs, extended attributes and links. The name is looked up once;
// every later step works on the descriptors that look-up gave.
#pragma once

#include <sys/stat.h>

#include "sys/closing_descriptor.h"
#include "text/text.h"

// The step of a save that failed. Changed: the name no longer leads to the file that was
// looked at (another program renamed or replaced it meanwhile), and nothing was written.
enum class SaveStage { None, NotRegular, Open, Changed, Reserve, Write, Truncate, Flush, Close };

struct SaveResult {
  int Err;  // 0, or the errno of the failure (0 with NotRegular and Changed)
  SaveStage Stage;
};

// What a name leads to, held open between the look and the write.
struct SaveTarget {
  ClosingDescriptor Dir;   // the directory that holds the name's last part
  ClosingDescriptor File;  // the existing regular file, open for writing; closed for a new name
  Text Name;        // the last part, as it stands in Dir
  bool Direct = false;     // the last part is the file itself, not a symbolic link to it
  struct stat Before = {};
};

// Opens the directory of the path and what the name leads to there (following a symbolic
// link). A new name opens nothing but the directory. Anything of that name other than a
// regular file (a directory, a FIFO, a socket, a device) is refused without being opened for
// writing; EEXIST is a link that leads nowhere.
SaveResult OpenSaveTarget(const Text& path, SaveTarget& target);
bool TargetExists(const SaveTarget& target);

// Writes the bytes as the whole file that OpenSaveTarget found.
// - A new name is created exclusively in the directory, written and flushed; a save that fails
//   removes it again, so nothing of that name is left.
// - An existing file is written in place. First the new length is reserved (fallocate, or
//   where the file system has none, by appending the part past the old length), so that a
//   full disk or a file size limit fails while the old text is still whole: the file is cut
//   back to its old length if the reservation grew it. Then the bytes, the new length and a
//   flush to the disk. Where nothing can be reserved by fallocate and the file is the name
//   itself with one link, the saver's owner and group and no extended attributes, a complete
//   copy is renamed over it in its directory instead. A failure after the reservation (an
//   I/O error while writing or flushing) can leave the file part old, part new.
// Every signal that would end the run waits until the file is whole (old or new) again.
SaveResult SaveToTarget(SaveTarget& target, const Text& bytes);

// Both in one, for a caller that has nothing to ask in between.
SaveResult SaveKeepingFile(const Text& path, const Text& bytes);
