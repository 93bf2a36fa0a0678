// Reading the sections of a compiled terminfo entry, and its capabilities by name.
#include "terminal/terminfo_entry.h"

#include <string.h>

#include "terminal/terminfo_names.h"
#include "text/list.h"

namespace {

// The two formats' magic numbers: numbers of 16 bits, and of 32 bits.
constexpr int LegacyMagic = 0432, WideNumberMagic = 01036;

// Little-endian 16-bit value at i, signed as the format has it (-1 absent, -2 cancelled).
int Short(const Text& b, size_t i) {
  const int v = static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8;
  return v >= 0x8000 ? v - 0x10000 : v;
}

int Long(const Text& b, size_t i) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(b[i + k]);
  return static_cast<int32_t>(v);
}

// Walks the sections: each one is taken only when it fits the bytes that are left.
struct Cursor {
  const Text& Bytes;
  size_t At;
  bool Take(size_t size, size_t& where) {
    if (size > Bytes.size() - At) return false;
    where = At;
    At += size;
    return true;
  }
  // Sections after an odd-sized one begin on an even offset.
  bool Align(size_t size) {
    size_t pad;
    return size % 2 == 0 || Take(1, pad);
  }
};

// The string at offset within a table, or false where it is absent, cancelled, outside the
// table or not ended within it.
bool StringAt(const Text& b, size_t tableAt, size_t tableSize, int offset, Text& value) {
  if (offset < 0 || static_cast<size_t>(offset) >= tableSize) return false;
  const char* start = b.data() + tableAt + offset;
  const void* end = memchr(start, '\0', tableSize - offset);
  if (end == nullptr) return false;
  value.assign(start, static_cast<const char*>(end));
  return true;
}

int IndexOf(const char* const* names, int count, const char* name) {
  for (int i = 0; i < count; ++i)
    if (strcmp(names[i], name) == 0) return i;
  return -1;
}

// The position of an extended capability among the names of its kind (booleans, numbers and
// strings are named in that order), or -1.
int ExtendedIndex(const TerminfoEntry& e, size_t first, size_t count, const char* name) {
  Text extName;
  for (size_t i = 0; i < count; ++i) {
    const int offset = Short(e.Bytes, e.ExtNameOffsetsAt + 2 * (first + i));
    if (offset < 0) continue;
    if (StringAt(e.Bytes, e.ExtTableAt + e.ExtNamesAt, e.ExtTableSize - e.ExtNamesAt, offset, extName) &&
        extName == name)
      return static_cast<int>(i);
  }
  return -1;
}

int NumberAt(const TerminfoEntry& e, size_t at, size_t index) {
  const int v = e.WideNumbers ? Long(e.Bytes, at + 4 * index) : Short(e.Bytes, at + 2 * index);
  return v < 0 ? -1 : v;
}

bool ParseExtended(Cursor& c, TerminfoEntry& e) {
  size_t header;
  if (!c.Take(10, header)) return false;
  const int bools = Short(e.Bytes, header), numbers = Short(e.Bytes, header + 2),
            strings = Short(e.Bytes, header + 4), tableSize = Short(e.Bytes, header + 8);
  if (bools < 0 || numbers < 0 || strings < 0 || tableSize < 0) return false;
  e.ExtBoolCount = bools;
  e.ExtNumberCount = numbers;
  e.ExtStringCount = strings;
  const size_t numberSize = e.WideNumbers ? 4 : 2;
  if (!c.Take(e.ExtBoolCount, e.ExtBoolAt) || !c.Align(e.ExtBoolCount) ||
      !c.Take(numberSize * e.ExtNumberCount, e.ExtNumberAt) ||
      !c.Take(2 * e.ExtStringCount, e.ExtStringOffsetsAt) ||
      !c.Take(2 * (e.ExtBoolCount + e.ExtNumberCount + e.ExtStringCount), e.ExtNameOffsetsAt) ||
      !c.Take(static_cast<size_t>(tableSize), e.ExtTableAt))
    return false;
  e.ExtTableSize = tableSize;
  // The names follow the last string value that is present.
  e.ExtNamesAt = 0;
  Text value;
  for (size_t i = e.ExtStringCount; i-- > 0;) {
    const int offset = Short(e.Bytes, e.ExtStringOffsetsAt + 2 * i);
    if (StringAt(e.Bytes, e.ExtTableAt, e.ExtTableSize, offset, value)) {
      e.ExtNamesAt = offset + value.size() + 1;
      break;
    }
  }
  return true;
}

}  // namespace

bool ParseTerminfoEntry(Text bytes, TerminfoEntry& entry) {
  TerminfoEntry e;
  e.Bytes = Moved(bytes);
  if (e.Bytes.size() < 12 || e.Bytes.size() > TerminfoMaxEntrySize) return false;
  const int magic = Short(e.Bytes, 0);
  if (magic != LegacyMagic && magic != WideNumberMagic) return false;
  e.WideNumbers = magic == WideNumberMagic;
  const int nameSize = Short(e.Bytes, 2), bools = Short(e.Bytes, 4), numbers = Short(e.Bytes, 6),
            strings = Short(e.Bytes, 8), tableSize = Short(e.Bytes, 10);
  if (nameSize < 0 || bools < 0 || numbers < 0 || strings < 0 || tableSize < 0) return false;
  e.BoolCount = bools;
  e.NumberCount = numbers;
  e.StringCount = strings;
  e.StringTableSize = tableSize;
  Cursor c{e.Bytes, 12};
  size_t names;
  if (!c.Take(nameSize, names) || !c.Take(e.BoolCount, e.BoolAt) || !c.Align(nameSize + e.BoolCount) ||
      !c.Take((e.WideNumbers ? 4 : 2) * e.NumberCount, e.NumberAt) ||
      !c.Take(2 * e.StringCount, e.StringOffsetsAt) || !c.Take(e.StringTableSize, e.StringTableAt))
    return false;
  // An extended section follows when there are bytes left for one.
  if (c.At < e.Bytes.size() && (!c.Align(e.StringTableSize) || !ParseExtended(c, e))) return false;
  entry = Moved(e);
  return true;
}

bool TerminfoFlag(const TerminfoEntry& e, const char* name) {
  const int i = IndexOf(TerminfoBoolNames, TerminfoBoolCount, name);
  if (i >= 0) return static_cast<size_t>(i) < e.BoolCount && e.Bytes[e.BoolAt + i] == 1;
  const int x = ExtendedIndex(e, 0, e.ExtBoolCount, name);
  return x >= 0 && e.Bytes[e.ExtBoolAt + x] == 1;
}

int TerminfoNumber(const TerminfoEntry& e, const char* name) {
  const int i = IndexOf(TerminfoNumberNames, TerminfoNumberCount, name);
  if (i >= 0) return static_cast<size_t>(i) < e.NumberCount ? NumberAt(e, e.NumberAt, i) : -1;
  const int x = ExtendedIndex(e, e.ExtBoolCount, e.ExtNumberCount, name);
  return x >= 0 ? NumberAt(e, e.ExtNumberAt, x) : -1;
}

bool TerminfoString(const TerminfoEntry& e, const char* name, Text& value) {
  const int i = IndexOf(TerminfoStringNames, TerminfoStringCount, name);
  if (i >= 0)
    return static_cast<size_t>(i) < e.StringCount &&
           StringAt(e.Bytes, e.StringTableAt, e.StringTableSize, Short(e.Bytes, e.StringOffsetsAt + 2 * i), value);
  const int x = ExtendedIndex(e, e.ExtBoolCount + e.ExtNumberCount, e.ExtStringCount, name);
  if (x < 0) return false;
  // Extended values end where the names begin.
  return StringAt(e.Bytes, e.ExtTableAt, e.ExtNamesAt, Short(e.Bytes, e.ExtStringOffsetsAt + 2 * x), value);
}
