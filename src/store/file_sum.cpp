// The sum of a reader file's first and last blocks.
#include "store/file_sum.h"

uint32_t SumBytes(const uint8_t* bytes, size_t count) {
  uint32_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i];
  return sum;
}

uint32_t FileSum(const uint8_t* bytes, size_t size) {
  return SumBytes(bytes, SumBlockSize) + SumBytes(bytes + size - LastBlockFromEnd, SumBlockSize);
}
