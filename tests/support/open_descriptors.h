// The file descriptors this process holds open, counted, for tests that a run gives back
// every file it opened.
#pragma once

#include <dirent.h>

// The entries of /proc/self/fd ("." and ".." and the one the count itself opens included):
// only differences between two counts mean anything.
inline int OpenDescriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n;
}
