// Writing a whole file for the user so that it stays the same file: an existing one keeps its
// inode, owner, group, mode, ACLs, extended attributes and links, and a failure changes nothing.
#pragma once

#include <string>

// The step of a save that failed.
enum class SaveStage { None, NotRegular, Open, Reserve, Write, Flush, Close };

struct SaveResult {
  int Err;  // 0, or the errno of the failure (0 with NotRegular)
  SaveStage Stage;
};

// Writes the bytes as the whole file of that path.
// - An existing regular file (reached through links or not) is written in place: the new
//   length is reserved first, so that a full disk or a file size limit fails before any byte
//   changes; then the bytes, the new length and a flush to the disk. Where the file system
//   cannot reserve space, a temporary copy is renamed over it when that keeps what the file
//   is (one link, the saver's owner and group, no extended attributes), else it is written
//   in place all the same.
// - A new name is created exclusively, written and flushed; one that fails is removed.
// - Anything else of that name (a directory, a FIFO, a socket, a device) is refused without
//   being opened for writing.
// SIGINT, SIGTERM, SIGHUP and SIGQUIT wait until the save is done or undone.
SaveResult SaveKeepingFile(const std::string& path, const std::string& bytes);
