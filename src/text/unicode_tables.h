// The layout of the reader's Unicode tables: runs of code points packed into 32-bit words, which
// the table generator (pack/tools/unicode_tables_main.cpp) writes at build time and the reader
// searches (text/unicode.cpp). A run starts at a code point of 21 bits; the other 11 bits of
// its word say how long it is and how it maps.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t RunFirstBits = 21;
constexpr uint32_t RunFirstMask = (uint32_t(1) << RunFirstBits) - 1;
inline uint32_t RunFirst(uint32_t word) { return word & RunFirstMask; }

// Characters whose width is not 1: First and Last inclusive, and the width as a kind.
constexpr uint32_t WidthZero = 0, WidthTwo = 1, WidthControl = 2;
struct WidthRun {
  uint32_t FirstAndKind;  // First | kind << RunFirstBits
  uint32_t Last;
};

// Characters that fold to another: Count characters from First, Step apart (1, or 2 for the
// alternating capital and small letters of a script), each folding to itself plus Delta.
constexpr uint32_t FoldStepShift = RunFirstBits;  // 1 bit: Step - 1
constexpr uint32_t FoldCountShift = RunFirstBits + 1;
constexpr uint32_t FoldMaxCount = uint32_t(1) << (32 - FoldCountShift);  // Count - 1 in 10 bits
struct FoldRun {
  uint32_t FirstStepCount;  // First | (Step - 1) << FoldStepShift | (Count - 1) << FoldCountShift
  int32_t Delta;
};

// Characters with an ASCII stand-in: Count characters from First, all standing in as the same
// character, as one that counts up with them ('Ａ' to 'Z' as 'A' to 'Z'), or alternating
// between a capital and its small letter ('Ā', 'ā', 'Ă', 'ă' as 'A', 'a', 'A', 'a').
constexpr uint32_t StandInSame = 0, StandInCounting = 1, StandInAlternating = 2;
constexpr uint32_t StandInModeShift = RunFirstBits;  // 2 bits
constexpr uint32_t StandInCountShift = RunFirstBits + 2;
constexpr uint32_t StandInMaxCount = uint32_t(1) << (32 - StandInCountShift);  // Count - 1 in 9 bits

// Written by the generator, sorted by First, no two runs overlapping.
extern const WidthRun WidthRuns[];
extern const size_t WidthRunCount;
extern const FoldRun FoldRuns[];
extern const size_t FoldRunCount;
extern const uint32_t StandInRuns[];  // First | mode << StandInModeShift | (Count - 1) << StandInCountShift
extern const char StandInFirstChars[];  // the stand-in of each run's First
extern const size_t StandInRunCount;
