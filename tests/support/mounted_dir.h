// A small file system of its own for a test (a tmpfs of a few kilobytes for a full disk, a
// ramfs for one that cannot reserve space, an ext2 image on a loop device for a full disk
// without fallocate), mounted on a fresh directory and taken away again. Mounting needs root;
// a test without it skips.
#pragma once

#include <sys/mount.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

class MountedDir {
 public:
  // type "tmpfs" or "ramfs"; options as mount -o takes them ("size=64k").
  MountedDir(const char* type, const char* options) {
    Mounted = mount("none", dir_.Path.c_str(), type, 0, options) == 0;
    Path = dir_.Path;
  }
  // An ext2 file system of that many kilobytes (1 KiB blocks), made in an image file and
  // mounted through a loop device (mkfs.ext2 from e2fsprogs, mount -o loop).
  explicit MountedDir(unsigned ext2Kilobytes) {
    Path = dir_.Path;
    const std::string image = image_.Path + "/fs.img";
    const std::string make = "mkfs.ext2 -q -F -b 1024 -N 32 " + image + " " + std::to_string(ext2Kilobytes) +
                             " >/dev/null 2>&1 && mount -o loop " + image + " " + Path + " >/dev/null 2>&1";
    Mounted = std::system(make.c_str()) == 0;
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
  TempDir image_;
};
