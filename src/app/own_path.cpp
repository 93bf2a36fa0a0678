// The program's own file, found through the memory map of its code.
#include "app/own_path.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// The address of a function of this program: its mapping names the program's file.
void CodeMarker() {}

Text MappedFileOf(uintptr_t address) {
  FILE* maps = std::fopen("/proc/self/maps", "re");
  if (maps == nullptr) return Text();
  Text found;
  char line[4096 + 128];
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    uintptr_t from = 0, to = 0;
    int pathAt = 0;
    if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %*s %*s %*s %*s %n", &from, &to, &pathAt) < 2) continue;
    if (address < from || address >= to || pathAt <= 0) continue;
    found = line + pathAt;
    while (!found.empty() && (found.back() == '\n' || found.back() == ' ')) found.pop_back();
    break;
  }
  std::fclose(maps);
  // A file replaced or removed since the start has no usable name.
  if (found.empty() || found[0] != '/' || found.find(" (deleted)") != Text::npos) return Text();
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
