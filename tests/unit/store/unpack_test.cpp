// The decoder of packed text, driven by hand-made code streams.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/format.h"
#include "store/line_table.h"
#include "store/unpack.h"

namespace {

// Codes 0 and 1 stand for 'H' (0x48) and 'i' (0x69); code 2 for 'a', code 3 for the end of
// line; the rest are letters that the tests below never use.
const uint8_t Share[15] = {0x48, 0x69, 'a', EndOfLine, 'q', 'w', 'x', 'y', 'z', 'j', 'k', 'v', 'b', 'm', 'p'};

// Two codes a byte, high half first; an odd stream gets the filler as its last half.
std::vector<uint8_t> Bytes(const std::vector<int>& codes, int filler = 0) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < codes.size(); i += 2) {
    const int low = i + 1 < codes.size() ? codes[i + 1] : filler;
    bytes.push_back(static_cast<uint8_t>(codes[i] << 4 | low));
  }
  return bytes;
}

// The codes of one escaped character.
std::vector<int> Escaped(uint8_t ch) { return {15, ch >> 4, ch & 15}; }

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<int> Repeat(int code, int n) { return std::vector<int>(static_cast<size_t>(n), code); }

class UnpackTest : public ::testing::Test {
 protected:
  // On the heap, as in the reader, so that a write past the table is caught.
  std::unique_ptr<LineTable> Table = std::make_unique<LineTable>();
  uint16_t Count = 9999;

  void Unpack(const std::vector<uint8_t>& packed, const uint8_t* share = Share) {
    UnpackText(*Table, Count, packed.data(), static_cast<uint16_t>(packed.size()), share);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int n = 1; n <= Count; ++n) lines.push_back(LineText(*Table, n));
    return lines;
  }
};

TEST_F(UnpackTest, WorkedExampleGivesTwoLinesAndDropsTheUnfinishedThird) {
  Unpack({0x01, 0xFE, 0xAF, 0x41, 0xFE, 0xA0});
  EXPECT_EQ(Count, 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Hi", "A"}));
}

TEST_F(UnpackTest, NoBytesGiveNoLines) {
  Unpack({});
  EXPECT_EQ(Count, 0);
}

TEST_F(UnpackTest, EndsOfLineInARowGiveEmptyLines) {
  Unpack(Bytes(Join({Repeat(3, 2), {0, 3}, Repeat(3, 3)})));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "", "H", "", "", ""}));
}

struct LongLineCase {
  int Length;
  int Stored;
};

TEST_F(UnpackTest, ALineKeepsItsFirst81CharactersAndTheNextLineStartsClean) {
  const LongLineCase cases[] = {{80, 80}, {81, 81}, {82, 81}, {255, 81}, {256, 81}, {300, 81}, {600, 81}};
  for (const LongLineCase& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.Length));
    // 'a' (code 2) everywhere except a 'H' every tenth character, so that a cut shows where
    // it fell; then a short second line.
    std::vector<int> codes;
    std::string expected;
    for (int i = 0; i < c.Length; ++i) {
      codes.push_back(i % 10 == 9 ? 0 : 2);
      expected.push_back(i % 10 == 9 ? 'H' : 'a');
    }
    Unpack(Bytes(Join({codes, {3, 1, 1, 3}})));
    ASSERT_EQ(Count, 2);
    EXPECT_EQ(LineText(*Table, 1), expected.substr(0, static_cast<size_t>(c.Stored)));
    EXPECT_EQ(LineText(*Table, 2), "ii");
  }
}

TEST_F(UnpackTest, AnEscapedEndOfLineEndsALineLikeTheTablesOwn) {
  Unpack(Bytes(Join({{0}, Escaped(EndOfLine), {1}, {3}})));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"H", "i"}));
}

TEST_F(UnpackTest, EveryByteButTheEndOfLineComesThroughAnEscape) {
  // The 255 bytes in lines of up to 64 characters.
  std::vector<int> codes;
  std::vector<std::string> expected(1);
  for (int ch = 0; ch < 256; ++ch) {
    if (ch == EndOfLine) continue;
    const std::vector<int> e = Escaped(static_cast<uint8_t>(ch));
    codes.insert(codes.end(), e.begin(), e.end());
    expected.back().push_back(static_cast<char>(ch));
    if (expected.back().size() == 64) {
      codes.push_back(3);
      expected.emplace_back();
    }
  }
  codes.push_back(3);
  // Escapes are three codes long, so they fall across byte boundaries in every way; a
  // second pass shifted by half a byte puts each character's escape the other way round.
  for (int shift = 0; shift < 2; ++shift) {
    std::vector<int> stream = codes;
    std::vector<std::string> lines = expected;
    if (shift) {
      stream.insert(stream.begin(), 3);
      lines.insert(lines.begin(), "");
    }
    Unpack(Bytes(stream));
    EXPECT_EQ(Lines(), lines);
  }
}

TEST_F(UnpackTest, AnEscapeSplitOverTwoBytesDecodesLikeOneInsideAByte) {
  // 0x41 inside bytes F4 1?: then shifted so that its halves lie in different bytes.
  Unpack(Bytes({15, 4, 1, 3}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"A"}));
  Unpack({0x0F, 0x41, 0x30});  // codes 0, 15 | 4, 1 | 3, 0
  EXPECT_EQ(Lines(), (std::vector<std::string>{"HA"}));
}

TEST_F(UnpackTest, AShareTableThatHoldsTheEndOfLineMakesThatCodeEndALine) {
  uint8_t share[15];
  std::memcpy(share, Share, 15);
  share[5] = EndOfLine;
  Unpack(Bytes({0, 5, 1, 5}), share);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"H", "i"}));
}

TEST_F(UnpackTest, AnUnfinishedEscapeAtTheEndLeavesNoTrace) {
  const std::vector<std::vector<int>> tails = {{15}, {15, 4}, {15, 4, 1}, {0}, {}};
  for (const auto& tail : tails) {
    SCOPED_TRACE("tail of " + std::to_string(tail.size()) + " codes");
    Unpack(Bytes(Join({{0, 1, 3}, tail}), 15));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Hi"}));
  }
}

TEST_F(UnpackTest, LinesPastTheTablesLastSlotAreDropped) {
  // Line n holds 'H' n mod 7 times, so that a line stored in the wrong slot shows.
  std::vector<int> codes;
  for (int n = 1; n <= 800; ++n) {
    for (int i = 0; i < n % 7; ++i) codes.push_back(0);
    codes.push_back(3);
  }
  Unpack(Bytes(codes));
  ASSERT_EQ(Count, MaxLines);
  EXPECT_EQ(LineText(*Table, 1), "H");
  EXPECT_EQ(LineText(*Table, 789), std::string(789 % 7, 'H'));
  EXPECT_EQ(LineText(*Table, 790), std::string(790 % 7, 'H'));
}

TEST_F(UnpackTest, OnlyTheSlotsOfTheDecodedLinesAreWritten) {
  std::memset(Table.get(), 0x5A, sizeof(LineTable));
  Unpack(Bytes({0, 3, 1, 1, 3}));
  ASSERT_EQ(Count, 2);
  for (int k = 2; k < MaxLines; ++k)
    for (int b = 0; b < LineSlotSize; ++b) ASSERT_EQ(Table->Slots[k][b], 0x5A) << "slot " << k + 1;
}

TEST_F(UnpackTest, TheShareTableIsTakenAsACopy) {
  // The table lies where line 1 is stored: a decoder that read it in place would decode the
  // second line through the overwritten bytes.
  uint8_t* inSlot = Table->Slots[0] + 20;
  std::memcpy(inSlot, Share, 15);
  Unpack(Bytes(Join({Repeat(2, 40), {3}, {0, 1, 2, 3}})), inSlot);
  ASSERT_EQ(Count, 2);
  EXPECT_EQ(LineText(*Table, 2), "Hia");
}

}  // namespace
