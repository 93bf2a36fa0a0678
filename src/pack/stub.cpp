// Finding, checking and writing the DataStart stamp of a reader program.
#include "pack/stub.h"

#include <cstring>

#include "store/data_start.h"
#include "store/format.h"

namespace {

// The marker and the four bytes of the stamp right behind it.
constexpr size_t StampedLength = DataStartMarkerLength + 4;

bool FindTheOneMark(const std::string& program, const std::string& name, size_t& mark, std::string& error) {
  const std::vector<size_t> marks = FindDataStartMarks(program);
  if (marks.empty()) {
    error = name + ": not a folio reader program (it has no DataStart mark)";
    return false;
  }
  // With several marks there is no telling which is followed by the stamp, and writing behind the
  // wrong one would overwrite other bytes of the program.
  if (marks.size() > 1) {
    error = name + ": the DataStart mark occurs " + std::to_string(marks.size()) +
            " times, so the place of the stamp is unclear";
    return false;
  }
  // Callers read or write the four bytes behind the mark without a check of their own, so they
  // rely on this one.
  if (marks[0] + StampedLength > program.size()) {
    error = name + ": the DataStart mark is cut off at the end of the file";
    return false;
  }
  mark = marks[0];
  return true;
}

}  // namespace

std::vector<size_t> FindDataStartMarks(const std::string& bytes) {
  std::vector<size_t> marks;
  const std::string marker(DataStartMarker, DataStartMarkerLength);
  // The search resumes one byte on, not behind the marker, so overlapping occurrences are counted
  // too.
  for (size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1)) marks.push_back(at);
  return marks;
}

// Does not check bounds: the marker and four more bytes have to lie inside bytes from mark on.
uint32_t StampAt(const std::string& bytes, size_t mark) {
  return GetU32(reinterpret_cast<const uint8_t*>(bytes.data()) + mark + DataStartMarkerLength);
}

bool CheckReaderProgram(const std::string& program, const std::string& name, std::string& error) {
  size_t mark;
  if (!FindTheOneMark(program, name, mark, error)) return false;
  const uint32_t stamp = StampAt(program, mark);
  // The stamp holds the program's own length, so bytes added or removed later show up as a
  // difference; 0 is reported as never stamped.
  if (stamp != program.size()) {
    error = name + ": its DataStart stamp says " + std::to_string(stamp) + " bytes but the program has " +
            std::to_string(program.size()) +
            (stamp == 0 ? " (it was never stamped)" : " (it was changed, stripped or cut after the build)");
    return false;
  }
  return true;
}

bool StampReaderProgram(std::string& program, const std::string& name, std::string& error) {
  size_t mark;
  if (!FindTheOneMark(program, name, mark, error)) return false;
  // Checked before the cast below, which would otherwise cut the size down to its low 32 bits.
  if (program.size() > UINT32_MAX) {
    error = name + ": too large for a 32-bit stamp";
    return false;
  }
  uint8_t stamp[4];
  PutU32(stamp, static_cast<uint32_t>(program.size()));
  // Overwrites the four bytes in place. The program keeps its length, so the size just written
  // still holds, and stamping again changes nothing.
  std::memcpy(&program[mark + DataStartMarkerLength], stamp, 4);
  return true;
}
