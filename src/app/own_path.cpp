// The program's own file, found through the memory map of its code.
#include "app/own_path.h"

#include <fcntl.h>
#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The address of a function of this program: its mapping names the program's file.
void CodeMarker() {}

// The file mapped at an address, as /proc/self/maps names it. The name is everything behind
// the inode field up to the line's end, spaces included; it is taken only when that file is
// still the one mapped (the same inode), which a file removed or replaced since the start
// (named with " (deleted)") is not. The device is not compared: on an overlay file system the
// map may give that of the layer beneath. Under qemu-user, which runs an aarch64 reader on
// another machine, the emulator answers /proc/self/maps with the reader's own mappings at
// its own addresses (and /proc/self/exe with the reader's file), so the same lookup holds.
Text MappedFileOf(uintptr_t address) {
  FILE* maps = fopen("/proc/self/maps", "re");
  if (maps == nullptr) return Text();
  Text found;
  unsigned long long inode = 0;
  char line[4096 + 128];
  while (fgets(line, sizeof line, maps) != nullptr) {
    uintptr_t from = 0, to = 0;
    int pathAt = 0;
    if (sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %llu %n", &from, &to, &inode, &pathAt) < 3)
      continue;
    if (address < from || address >= to || pathAt <= 0) continue;
    found = line + pathAt;
    if (!found.empty() && found.back() == '\n') found.pop_back();
    break;
  }
  fclose(maps);
  struct stat st;
  if (found.empty() || found[0] != '/' || stat(found.c_str(), &st) != 0) return Text();
  if (st.st_ino != inode) return Text();
  return found;
}

Text ProcSelfExe() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return Text();
  return Text(buffer, static_cast<size_t>(n));
}

}  // namespace

Text OwnProgramPath() {
  const Text mapped = MappedFileOf(reinterpret_cast<uintptr_t>(&CodeMarker));
  return mapped.empty() ? ProcSelfExe() : mapped;
}
