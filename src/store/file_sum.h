// The 32-bit sum that a reader file carries in its last four bytes: the bytes of the first
// 512-byte block and of the 512 bytes that end five bytes before the end of the file.
#pragma once

#include <stddef.h>
#include <stdint.h>

constexpr size_t SumBlockSize = 512;
// Where the second block starts, counted back from the end of the file: the byte at
// size-5 and the four bytes of the sum itself lie behind it.
constexpr size_t LastBlockFromEnd = SumBlockSize + 5;
// The shortest file that holds the second block, and so the shortest that can pass.
constexpr size_t MinimumSummedSize = LastBlockFromEnd;

// The bytes' values added up as unsigned numbers: one block's share of the sum, for a
// reader that reads the two blocks one after the other.
uint32_t SumBytes(const uint8_t* bytes, size_t count);

// The sum of bytes 0 to 511 and size-517 to size-6 of a whole file held in memory; where
// the blocks overlap, those bytes count twice. The caller keeps size >= MinimumSummedSize.
uint32_t FileSum(const uint8_t* bytes, size_t size);
