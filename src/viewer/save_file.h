// Writing the saved document under the name the user gave, so that a write that fails
// part-way leaves an earlier file of that name as it was.
#pragma once

#include <string>

#include "text/text.h"

// Writes the bytes as the file of that name, replacing any file of that name. A regular
// file (reached through links or not) or a new name is written to a temporary file in the
// same directory, flushed to the disk and then renamed over the name, with the earlier
// file's permissions. Anything else of that name (a device, a pipe, a directory) is opened
// and written as it stands. A failure ends the run with the numbered error report.
void ReplaceFile(const Text& name, const std::string& bytes);
