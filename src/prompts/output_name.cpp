// The output file name check: wildcards are refused, an existing entry is taken as it is,
// and a new name is proved by making an empty file of that name and removing it again.
// A refusal is the user's problem to fix: it is told on the message line, and the reading
// goes on.
#include "prompts/output_name.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "prompts/message.h"
#include "screen/toolkit.h"
#include "text/utf8.h"

bool HasWildcards(const Text& name) {
  const bool found = name.find_first_of("*?") != Text::npos;
  if (found) ShowMessage("Wild cards are not supported.");
  return found;
}

bool CheckOutputName(const Text& name) {
  if (HasWildcards(name)) return false;
  // The name is typed in code page 437; on disk it is UTF-8.
  const Text onDisk = Utf8FromCp437(name);
  if (FileExists(onDisk)) return true;
  // O_EXCL: should an entry of that name appear after the test above, the probe must not
  // truncate it, nor remove it afterwards. Such an entry is taken as existing.
  const int probe = open(onDisk.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (probe < 0) {
    if (errno == EEXIST) return true;
    ShowMessage("Illegal file name " + name);
    return false;
  }
  // Closing or removing the empty probe can hardly fail; if it does, the save that follows
  // meets the same trouble and reports it.
  close(probe);
  unlink(onDisk.c_str());
  return true;
}
