// Fuzzes the compiled terminfo entry reader with any file that may sit in a terminfo
// directory: every capability asked for by name, standard or extended, reads inside the
// bytes, strings hold no NUL, and expanding each string with parameters ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "terminal/terminfo_entry.h"
#include "terminal/terminfo_names.h"
#include "terminal/terminfo_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TerminfoEntry entry;
  if (!ParseTerminfoEntry(std::string(reinterpret_cast<const char*>(data), size), entry)) return 0;
  for (int i = 0; i < TerminfoBoolCount; ++i) TerminfoFlag(entry, TerminfoBoolNames[i]);
  for (int i = 0; i < TerminfoNumberCount; ++i)
    if (TerminfoNumber(entry, TerminfoNumberNames[i]) < -1) std::abort();
  const int params[9] = {0, 24, 79, -1, 255, 2147483647, -2147483647 - 1, 7, 1};
  Text value;
  for (int i = 0; i < TerminfoStringCount; ++i)
    if (TerminfoString(entry, TerminfoStringNames[i], value)) {
      if (value.find('\0') != Text::npos) std::abort();
      ExpandTerminfo(value, params, 9);
    }
  for (const char* name : {"XM", "kmous", "AX", "RGB", "Tc", "Smulx", "kDC5"}) {
    TerminfoFlag(entry, name);
    TerminfoNumber(entry, name);
    if (TerminfoString(entry, name, value)) ExpandTerminfo(value, params, 9);
  }
  return 0;
}
