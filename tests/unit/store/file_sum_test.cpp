// The sum of a reader file's first and last blocks.
#include <gtest/gtest.h>

#include <vector>

#include "store/file_sum.h"

namespace {

std::vector<uint8_t> Zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

TEST(FileSumTest, CountsBothBlocksAndNeitherTheFifthLastByteNorTheSum) {
  std::vector<uint8_t> file = Zeros(4000);
  const size_t s = file.size();
  file[0] = 1;        // first block
  file[511] = 2;      // first block, last byte
  file[512] = 100;    // between the blocks: not summed
  file[s - 518] = 100;  // just before the second block: not summed
  file[s - 517] = 4;  // second block, first byte
  file[s - 6] = 8;    // second block, last byte
  file[s - 5] = 100;  // in neither block
  file[s - 4] = 100;  // the stored sum itself
  file[s - 1] = 100;
  EXPECT_EQ(FileSum(file.data(), s), 15u);
}

TEST(FileSumTest, OverlappingBlocksCountTheOverlapTwice) {
  // 600 bytes: the blocks are 0 to 511 and 83 to 594, so 83 to 511 count twice.
  std::vector<uint8_t> file = Zeros(600);
  file[82] = 1;   // first block only
  file[83] = 10;  // both
  file[511] = 20; // both
  file[512] = 40; // second only
  file[594] = 80; // second only, last
  file[595] = 100;
  EXPECT_EQ(FileSum(file.data(), file.size()), 1u + 2 * 10 + 2 * 20 + 40 + 80);
}

TEST(FileSumTest, TheShortestFileSumsItsFirst512BytesTwice) {
  std::vector<uint8_t> file(MinimumSummedSize, 0xFF);
  EXPECT_EQ(FileSum(file.data(), file.size()), 1024u * 255);
}

}  // namespace
