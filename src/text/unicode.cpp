// Width, simple case folding and ASCII stand-ins of a character, looked up in the runs that
// the build generates (text/unicode_tables.h), with ASCII answered before any search.
#include "text/unicode.h"

#include "text/unicode_tables.h"

namespace {

// The index of the last run whose first character is not above c, or -1 when c is before
// them all; FirstOf reads a run's first character.
template <typename Run, typename FirstOf>
long LastRunFrom(const Run* runs, size_t count, char32_t c, FirstOf firstOf) {
  size_t low = 0, high = count;  // the answer lies in [low - 1, high - 1]
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (firstOf(runs[middle]) <= c)
      low = middle + 1;
    else
      high = middle;
  }
  return static_cast<long>(low) - 1;
}

}  // namespace

int CharColumns(char32_t c) {
  if (c < 0x7F) return c < 0x20 ? -1 : 1;
  if (c > 0x10FFFF) return -1;
  const long at = LastRunFrom(WidthRuns, WidthRunCount, c, [](const WidthRun& r) { return RunFirst(r.FirstAndKind); });
  if (at < 0 || c > WidthRuns[at].Last) return 1;
  switch (WidthRuns[at].FirstAndKind >> RunFirstBits) {
    case WidthZero: return 0;
    case WidthTwo: return 2;
    default: return -1;
  }
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  const long at = LastRunFrom(FoldRuns, FoldRunCount, c, [](const FoldRun& r) { return RunFirst(r.FirstStepCount); });
  if (at < 0) return c;
  const FoldRun& run = FoldRuns[at];
  const uint32_t first = RunFirst(run.FirstStepCount);
  const uint32_t step = ((run.FirstStepCount >> FoldStepShift) & 1) + 1;
  const uint32_t count = (run.FirstStepCount >> FoldCountShift) + 1;
  const uint32_t offset = c - first;
  if (offset % step != 0 || offset / step >= count) return c;
  return static_cast<char32_t>(static_cast<int32_t>(c) + run.Delta);
}

char AsciiStandIn(char32_t c) {
  if (c < 0x80) return 0;
  const long at = LastRunFrom(StandInRuns, StandInRunCount, c, [](uint32_t word) { return RunFirst(word); });
  if (at < 0) return 0;
  const uint32_t word = StandInRuns[at];
  const uint32_t offset = c - RunFirst(word);
  if (offset > (word >> StandInCountShift)) return 0;
  const char first = StandInFirstChars[at];
  switch ((word >> StandInModeShift) & 3) {
    case StandInCounting: return static_cast<char>(first + offset);
    case StandInAlternating: return offset % 2 == 1 ? static_cast<char>(first + ('a' - 'A')) : first;
    default: return first;
  }
}
