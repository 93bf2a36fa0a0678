// The terminfo search path and reading an entry's file from it.
#include "terminal/terminfo_find.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "sys/closing_descriptor.h"
#include "sys/read_all.h"
#include "text/list.h"

namespace {

// Where terminal descriptions live on the systems a reader may land on.
constexpr const char* SystemDirs = "/etc/terminfo:/lib/terminfo:/usr/share/terminfo:/usr/lib/terminfo";

void AddDirs(Text& path, const char* dirs) {
  if (dirs == nullptr) return;
  for (const char* p = dirs;;) {
    const char* colon = strchr(p, ':');
    const size_t n = colon != nullptr ? static_cast<size_t>(colon - p) : strlen(p);
    if (n > 0) {
      if (!path.empty()) path += ':';
      path.append(p, n);
    }
    if (colon == nullptr) break;
    p = colon + 1;
  }
}

// The whole of a regular file no larger than an entry can be, or false.
bool ReadEntryFile(const Text& file, Text& bytes) {
  ClosingDescriptor fd{open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st;
  if (fd.Fd() < 0 || fstat(fd.Fd(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size < 0 || static_cast<size_t>(st.st_size) > TerminfoMaxEntrySize) return false;
  // One byte more than the largest entry: a file that grew since fstat is refused too.
  bytes.resize(TerminfoMaxEntrySize + 1);
  const ssize_t got = ReadAt(fd.Fd(), bytes.data(), bytes.size(), 0);
  if (got < 0 || static_cast<size_t>(got) > TerminfoMaxEntrySize) return false;
  bytes.resize(static_cast<size_t>(got));
  return true;
}

}  // namespace

Text TerminfoSearchPath() {
  Text path;
  AddDirs(path, getenv("TERMINFO"));
  if (const char* home = getenv("HOME"); home != nullptr && home[0] != '\0')
    AddDirs(path, (Text(home) + "/.terminfo").c_str());
  AddDirs(path, getenv("TERMINFO_DIRS"));
  AddDirs(path, SystemDirs);
  return path;
}

bool FindTerminfoEntry(const char* term, const Text& searchPath, TerminfoEntry& entry) {
  if (term == nullptr || term[0] == '\0' || strcmp(term, ".") == 0 || strcmp(term, "..") == 0 ||
      strchr(term, '/') != nullptr)
    return false;
  char hex[3];
  snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  const Text letter(1, term[0]);
  Text bytes;
  for (size_t at = 0; at < searchPath.size();) {
    size_t colon = searchPath.find(':', at);
    if (colon == Text::npos) colon = searchPath.size();
    const Text dir = searchPath.substr(at, colon - at);
    at = colon + 1;
    if (dir.empty()) continue;
    // Systems whose file names ignore case keep the entries under the first byte in hex.
    const Text subs[] = {letter, Text(hex)};
    for (const Text& sub : subs)
      if (ReadEntryFile(dir + "/" + sub + "/" + term, bytes) && ParseTerminfoEntry(Moved(bytes), entry))
        return true;
  }
  return false;
}
