// Where the saved document goes: the question before an existing file is replaced, and what
// the user is told when it is saved or cannot be.
#include "viewer/save_file.h"

#include <errno.h>
#include <string.h>

#include "prompts/message.h"
#include "sys/save_in_place.h"
#include "text/utf8.h"

namespace {

struct ErrnoReason {
  int Err;
  const char* Reason;
};
// Short reasons in the user's words; any other errno gives the system's own message.
const ErrnoReason Reasons[] = {
    {EISDIR, "is a directory"},
    {EACCES, "permission denied"},
    {EPERM, "permission denied"},
    {ETXTBSY, "it is a running program"},
    {EROFS, "the file system is read-only"},
    {ENOENT, "no such directory"},
    {ENOTDIR, "no such directory"},
    {EEXIST, "a link to no file"},
    {ELOOP, "too many links"},
    {ENAMETOOLONG, "the name is too long"},
};

// The message line's text for a save that failed: the name as typed, and what went wrong.
Text SaveFailureMessage(const Text& typedName, const SaveResult& result) {
  const int err = result.Err;
  if (result.Stage == SaveStage::NotRegular) return "Cannot save " + typedName + ": not a regular file";
  if (result.Stage == SaveStage::Changed) return "Cannot save " + typedName + ": another program changed it meanwhile";
  if (err == ENOSPC || err == EDQUOT) return "Disk full: " + typedName + " not saved";
  if (err == EFBIG) return "File too large: " + typedName + " not saved";
  for (const ErrnoReason& r : Reasons)
    if (r.Err == err) return "Cannot save " + typedName + ": " + r.Reason;
  Text reason = strerror(err);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return "Cannot save " + typedName + ": " + reason;
}

}  // namespace

bool SaveDocumentFile(const Text& typedName, const Text& bytes) {
  // The file asked about is the file written: it stays open from the look to the write.
  SaveTarget target;
  SaveResult result = OpenSaveTarget(Utf8FromCp437(typedName), target);
  if (result.Stage == SaveStage::None && TargetExists(target) &&
      !AskYesNo(typedName + " exists. Replace it? (Y/N)"))
    return false;
  if (result.Stage == SaveStage::None) result = SaveToTarget(target, bytes);
  if (result.Stage == SaveStage::None) {
    ShowNotice("Saved " + typedName);
    return true;
  }
  ShowMessage(SaveFailureMessage(typedName, result));
  return false;
}
