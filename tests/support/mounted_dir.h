// A small file system of its own for a test (a tmpfs of a few kilobytes for a full disk, a
// ramfs for one that cannot reserve space), mounted on a fresh directory and taken away again.
// Mounting needs root; a test without it skips.
#pragma once

#include <sys/mount.h>

#include <string>

#include "tests/support/temp_dir.h"

class MountedDir {
 public:
  // type "tmpfs" or "ramfs"; options as mount -o takes them ("size=64k").
  MountedDir(const char* type, const char* options) {
    Mounted = mount("none", dir_.Path.c_str(), type, 0, options) == 0;
    Path = dir_.Path;
  }
  ~MountedDir() {
    if (Mounted) umount2(Path.c_str(), MNT_DETACH);
  }
  MountedDir(const MountedDir&) = delete;
  MountedDir& operator=(const MountedDir&) = delete;

  bool Mounted;
  std::string Path;

 private:
  TempDir dir_;
};
