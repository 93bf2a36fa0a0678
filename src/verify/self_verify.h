// The start-up test of the program's own file against the sum stored at its end.
#pragma once

#include <stdint.h>

#include "text/text.h"

// Returns only when the file passes; otherwise reports and ends the run.
void SelfVerify(const Text& programPath);
// Reads the two summed blocks and the stored sum; true when they agree. I/O errors end the run.
bool FileMatchesItsSum(const Text& programPath);
// The warning for the name part (UTF-8, as the file's name is), shown in code page 437 and
// cut to fit inside the warning's frame.
[[noreturn]] void ReportCorruption(const Text& namePart);
// The name part of a path as the warning shows it: the base name up to its first dot.
Text NamePart(const Text& path);
