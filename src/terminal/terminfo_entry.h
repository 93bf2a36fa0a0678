// A compiled terminfo entry (the file that tic writes) read from its bytes: its booleans,
// numbers and strings by capability name, the extended capabilities included. The bytes may
// come from any file on the machine, so every count and offset is checked against them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "text/text.h"

// Where each section lies in Bytes. Counts and offsets are those of the file once checked.
struct TerminfoEntry {
  Text Bytes;
  bool WideNumbers = false;  // numbers of 32 bits (the extended-number format) rather than 16
  size_t BoolAt = 0, BoolCount = 0;
  size_t NumberAt = 0, NumberCount = 0;
  size_t StringOffsetsAt = 0, StringCount = 0;
  size_t StringTableAt = 0, StringTableSize = 0;
  // The extended section (user-defined capabilities such as XM), empty where there is none.
  size_t ExtBoolAt = 0, ExtBoolCount = 0;
  size_t ExtNumberAt = 0, ExtNumberCount = 0;
  size_t ExtStringOffsetsAt = 0, ExtStringCount = 0;
  size_t ExtNameOffsetsAt = 0;
  size_t ExtTableAt = 0, ExtTableSize = 0;
  size_t ExtNamesAt = 0;  // within the extended table: where the names follow the values
};

// The largest entry read: tic writes none larger.
constexpr size_t TerminfoMaxEntrySize = 32768;

// Takes the bytes of a compiled entry; false when they are not one (wrong magic, counts or
// sizes that do not fit the bytes).
bool ParseTerminfoEntry(Text bytes, TerminfoEntry& entry);

// The capability by name: a boolean is true only where it is set; a number is -1 where it is
// absent or cancelled; a string is false where it is absent or cancelled.
bool TerminfoFlag(const TerminfoEntry& entry, const char* name);
int TerminfoNumber(const TerminfoEntry& entry, const char* name);
bool TerminfoString(const TerminfoEntry& entry, const char* name, Text& value);
