// A small file system of its own for a test (a tmpfs of a few kilobytes for a full disk, a
// ramfs for one that cannot reserve space, an ext2 image on a loop device or a FUSE program's
// file system for a full disk without fallocate), mounted on a fresh directory and taken away
// again. Mounting needs root; a test without it skips.
#pragma once

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
  // The file system of a FUSE program that takes the mount point as its one argument and
  // serves it in the foreground (tests/support/small_fuse_fs.cpp). Why says what went wrong
  // when it is not mounted.
  struct Fuse {
    const char* Program;
  };
  explicit MountedDir(Fuse fuse) {
    Path = dir_.Path;
    Mounted = false;
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
      Why = std::string("/dev/fuse: ") + std::strerror(errno);
      return;
    }
    if (access(fuse.Program, X_OK) != 0) {
      Why = std::string(fuse.Program) + ": " + std::strerror(errno);
      return;
    }
    struct stat parent;
    if (stat((Path + "/..").c_str(), &parent) != 0) {
      Why = "cannot look at the mount point's parent";
      return;
    }
    server_ = fork();
    if (server_ == 0) {
      execl(fuse.Program, fuse.Program, Path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (server_ < 0) {
      Why = std::string("fork: ") + std::strerror(errno);
      return;
    }
    // Mounted once the directory is on a device other than its parent's; the program may
    // also end first (no FUSE in the kernel, no permission).
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      struct stat now;
      if (stat(Path.c_str(), &now) == 0 && now.st_dev != parent.st_dev) {
        Mounted = true;
        return;
      }
      int status = 0;
      if (waitpid(server_, &status, WNOHANG) == server_) {
        server_ = -1;
        Why = std::string(fuse.Program) + " ended before its file system was mounted (" +
              (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                 : "signal " + std::to_string(WTERMSIG(status))) +
              ")";
        return;
      }
      timespec t;
      clock_gettime(CLOCK_MONOTONIC, &t);
      if (t.tv_sec - start.tv_sec > 10) {
        Why = std::string(fuse.Program) + " did not mount its file system within 10 seconds";
        return;
      }
      usleep(10000);
    }
  }
  ~MountedDir() {
    if (Mounted) umount2(Path.c_str(), MNT_DETACH);
    if (server_ > 0) StopServer();
  }
  MountedDir(const MountedDir&) = delete;
  MountedDir& operator=(const MountedDir&) = delete;

  bool Mounted;
  std::string Path;
  std::string Why;

 private:
  // The FUSE program ends by itself once its mount is gone; one that does not (a caller still
  // inside the lazily detached mount) is killed, which takes its file system away too.
  void StopServer() {
    for (int tenth = 0; tenth < 50; ++tenth) {
      if (waitpid(server_, nullptr, WNOHANG) == server_) return;
      usleep(100000);
    }
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
  }

  pid_t server_ = -1;
  TempDir dir_;
  TempDir image_;
};
