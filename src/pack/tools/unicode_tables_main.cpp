// folio-unicode-tables OUTPUT.cpp: writes the reader's Unicode tables (text/unicode_tables.h)
// from the rules the packer wraps and folds by, over every code point, so that the reader
// knows the same widths, foldings and stand-ins without carrying ICU.
#include <cstdio>
#include <string>
#include <vector>

#include "pack/unicode_rules.h"
#include "text/unicode_tables.h"

namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;

struct Width {
  char32_t First, Last;
  uint32_t Kind;
};

std::vector<Width> WidthRunsOf() {
  std::vector<Width> runs;
  for (char32_t c = 0; c <= LastCodePoint; ++c) {
    const int columns = IcuCharColumns(c);
    if (columns == 1) continue;
    // What is left here is -1, which covers the surrogates as well as the control characters.
    const uint32_t kind = columns == 0 ? WidthZero : columns == 2 ? WidthTwo : WidthControl;
    // Both tests matter: the jamo 0x1100 to 0x115F take two columns and 0x1160 to 0x11FF none, so
    // they touch but stay two runs.
    if (!runs.empty() && runs.back().Last == c - 1 && runs.back().Kind == kind)
      runs.back().Last = c;
    else
      runs.push_back({c, c, kind});
  }
  return runs;
}

struct Fold {
  char32_t First;
  uint32_t Step, Count;
  int32_t Delta;
  // Holds for a run of one whatever its Step. Capitals A to Z are First 0x41, Step 1, Count 26, so
  // Last is 0x5A.
  char32_t Last() const { return First + (Count - 1) * Step; }
};

// Runs taken greedily in code point order: a run of one takes the step its next character
// shows, so the alternating capitals and small letters become one run of step 2.
std::vector<Fold> FoldRunsOf() {
  std::vector<Fold> runs;
  for (char32_t c = 0; c <= LastCodePoint; ++c) {
    const char32_t folded = IcuSimpleFold(c);
    if (folded == c) continue;
    // Signed, as some foldings go down: 0x178 folds to 0xFF, a delta of -121.
    const int32_t delta = static_cast<int32_t>(folded) - static_cast<int32_t>(c);
    if (!runs.empty()) {
      Fold& run = runs.back();
      const char32_t gap = c - run.Last();
      // A full run is closed even when the next character would fit, since Count - 1 has to fit
      // its bit field; the sequence goes on in a new run.
      if (run.Delta == delta && run.Count < FoldMaxCount) {
        if (run.Count == 1 && (gap == 1 || gap == 2)) {
          run.Step = gap;
          run.Count = 2;
          continue;
        }
        if (run.Count > 1 && gap == run.Step) {
          ++run.Count;
          continue;
        }
      }
    }
    runs.push_back({c, 1, 1, delta});
  }
  return runs;
}

struct StandIn {
  char32_t First;
  uint32_t Mode, Count;
  char FirstChar;
  char32_t Last() const { return First + Count - 1; }
  char At(uint32_t i) const {
    if (Mode == StandInCounting) return static_cast<char>(FirstChar + i);
    if (Mode == StandInAlternating && i % 2 == 1) return static_cast<char>(FirstChar + ('a' - 'A'));
    return FirstChar;
  }
};

std::vector<StandIn> StandInRunsOf() {
  std::vector<StandIn> runs;
  for (char32_t c = 0; c <= LastCodePoint; ++c) {
    const char standIn = IcuAsciiStandIn(c);
    if (standIn == 0) continue;
    if (!runs.empty() && runs.back().Last() == c - 1 && runs.back().Count < StandInMaxCount) {
      StandIn& run = runs.back();
      if (run.Count == 1) {
        const char first = run.FirstChar;
        const bool capital = first >= 'A' && first <= 'Z';
        const uint32_t mode = standIn == first       ? StandInSame
                              : standIn == first + 1 ? StandInCounting
                              : capital && standIn == first + ('a' - 'A') ? StandInAlternating
                                                                          : ~0u;
        if (mode != ~0u) {
          run.Mode = mode;
          run.Count = 2;
          continue;
        }
      } else if (run.At(run.Count) == standIn) {
        ++run.Count;
        continue;
      }
    }
    // The mode is provisional: with one character, At(0) is FirstChar in any mode.
    runs.push_back({c, StandInSame, 1, standIn});
  }
  return runs;
}

std::string Hex(uint32_t v) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", v);
  return buffer;
}

// An ASCII character as a C++ character literal.
std::string CharLiteral(char c) {
  // A bare quote or backslash would break the generated literal.
  if (c == '\'' || c == '\\') return std::string("'\\") + c + "'";
  return std::string("'") + c + "'";
}

std::string Source() {
  std::string out =
      "// Written by folio-unicode-tables from the rules in pack/unicode_rules.h; not to be edited.\n"
      "#include \"text/unicode_tables.h\"\n\n";
  const std::vector<Width> widths = WidthRunsOf();
  out += "const WidthRun WidthRuns[] = {\n";
  // The kind sits above the first code point, which needs 21 bits for 0x10FFFF.
  for (const Width& w : widths)
    out += "    {" + Hex(w.First | w.Kind << RunFirstBits) + ", " + Hex(w.Last) + "},\n";
  out += "};\nconst size_t WidthRunCount = " + std::to_string(widths.size()) + ";\n\n";

  const std::vector<Fold> folds = FoldRunsOf();
  out += "const FoldRun FoldRuns[] = {\n";
  // Step and Count are stored less one, as neither is ever 0: A to Z stores 0 and 25.
  for (const Fold& f : folds)
    out += "    {" + Hex(f.First | (f.Step - 1) << FoldStepShift | (f.Count - 1) << FoldCountShift) + ", " +
           std::to_string(f.Delta) + "},\n";
  out += "};\nconst size_t FoldRunCount = " + std::to_string(folds.size()) + ";\n\n";

  const std::vector<StandIn> standIns = StandInRunsOf();
  // Two arrays filled in one loop, so that the same index in both means the same run.
  std::string words = "const uint32_t StandInRuns[] = {\n", chars = "const char StandInFirstChars[] = {\n";
  for (const StandIn& s : standIns) {
    words += "    " + Hex(s.First | s.Mode << StandInModeShift | (s.Count - 1) << StandInCountShift) + ",\n";
    chars += "    " + CharLiteral(s.FirstChar) + ",\n";
  }
  out += words + "};\n" + chars + "};\nconst size_t StandInRunCount = " + std::to_string(standIns.size()) + ";\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: folio-unicode-tables OUTPUT.cpp\n");
    return 2;
  }
  const std::string source = Source();
  // Written beside the output and renamed over it, so that a build stopped halfway never
  // leaves half a table to be compiled.
  const std::string partial = std::string(argv[1]) + ".partial";
  std::FILE* file = std::fopen(partial.c_str(), "wb");
  if (file == nullptr) {
    std::perror(partial.c_str());
    return 1;
  }
  const bool written = std::fwrite(source.data(), 1, source.size(), file) == source.size();
  // The close comes first because it flushes buffered bytes and can fail itself, and it must
  // happen after a short write too. The rename is reached only when both went well, so a failure
  // leaves the former output in place.
  if (std::fclose(file) != 0 || !written || std::rename(partial.c_str(), argv[1]) != 0) {
    std::perror(argv[1]);
    std::remove(partial.c_str());
    return 1;
  }
  return 0;
}
