// Cells of Unicode characters: wide pairs kept whole by every write and by popups, and UTF-8
// written by display columns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screen/console.h"
#include "screen/grid.h"
#include "screen/toolkit.h"
#include "text/glyphs.h"
#include "tests/support/grid_text.h"

namespace {

class WideCells : public ::testing::Test {
 protected:
  void SetUp() override { ResetRuntime(); }
};

// The first place in the grid where a half of a wide character stands without its other
// half (or a head stands in column 80); "" when there is none.
std::string BrokenPair(const ScreenGrid& grid = Screen) {
  for (int r = 0; r < grid.Rows; ++r)
    for (int c = 0; c < ScreenCols; ++c) {
      const Cell& cell = grid.Cells[r][c];
      const std::string at = "row " + std::to_string(r + 1) + ", column " + std::to_string(c + 1);
      if (cell.Part == CellWideHead &&
          (c + 1 == ScreenCols || grid.Cells[r][c + 1].Part != CellWideTail || grid.Cells[r][c + 1].Char != cell.Char))
        return "a head without its tail at " + at;
      if (cell.Part == CellWideTail && (c == 0 || grid.Cells[r][c - 1].Part != CellWideHead))
        return "a tail without its head at " + at;
    }
  return "";
}

// Columns col1 to col2 of a row, one mark a cell: the character, ']' for a wide tail.
std::string Marks(int row, int col1, int col2) {
  Text text;
  for (int c = col1; c <= col2; ++c) {
    const Cell cell = GetCell(c, row);
    if (cell.Part == CellWideTail)
      text += ']';
    else
      AppendUtf8(text, cell.Char);
  }
  return text;
}

const uint8_t PairAttr = MakeAttr(14, 1), NewAttr = MakeAttr(15, 4);

TEST_F(WideCells, WritingOverEitherHalfOfAPairLeavesTheOtherHalfASpaceInItsOwnColours) {
  struct Case {
    const char* What;
    void (*Write)();
    const char* Columns9To14;  // what columns 9 to 14 show after the write, ']' a tail
    int SpaceCols[2];          // the halves turned into spaces, 0 for none
  };
  const Case cases[] = {
      {"a narrow character over the head", [] { SetCell(10, 5, U'x', NewAttr); }, "-x 文]-", {11, 0}},
      {"a narrow character over the tail", [] { SetCell(11, 5, U'y', NewAttr); }, "- y文]-", {10, 0}},
      {"a wide character over two pairs' inner halves", [] { SetWideCell(11, 5, U'日', NewAttr); }, "- 日] -",
       {10, 13}},
      {"a wide character over a head from the left", [] { SetWideCell(9, 5, U'日', NewAttr); }, "日] 文]-", {11, 0}},
      {"a wide character over both halves", [] { SetWideCell(10, 5, U'日', NewAttr); }, "-日]文]-", {0, 0}},
  };
  for (const Case& c : cases) {
    ResetRuntime();
    PutText(9, 5, 7, 0, "-");
    SetWideCell(10, 5, U'中', PairAttr);
    SetWideCell(12, 5, U'文', PairAttr);
    PutText(14, 5, 7, 0, "-");
    c.Write();
    EXPECT_EQ(BrokenPair(), "") << c.What;
    EXPECT_EQ(Marks(5, 9, 14), c.Columns9To14) << c.What;
    for (int col : c.SpaceCols)
      if (col != 0) {
        EXPECT_EQ(GetCell(col, 5).Attr, PairAttr) << c.What << ", column " << col;
      }
  }
}

TEST_F(WideCells, AWideCharacterNeverSplitsAtColumnEighty) {
  PutText(78, 3, 7, 0, "ab!");
  SetWideCell(80, 3, U'中', PairAttr);
  EXPECT_EQ(Marks(3, 78, 80), "ab ");
  EXPECT_EQ(GetCell(80, 3).Part, CellSingle);
  EXPECT_EQ(GetCell(1, 4).Char, U' ');  // nothing ran on to the next row
  SetWideCell(79, 3, U'中', PairAttr);
  EXPECT_EQ(Marks(3, 78, 80), "a中]");
  // Outside the grid nothing is written.
  SetWideCell(0, 3, U'中', PairAttr);
  SetWideCell(81, 3, U'中', PairAttr);
  EXPECT_EQ(Marks(3, 1, 2), "  ");
  EXPECT_EQ(BrokenPair(), "");
}

TEST_F(WideCells, APopupOverHalfAPairGivesItBackWholeWhenItCloses) {
  // Pairs across the popup's left edge (its tail inside) and its right edge (its head inside).
  for (int row = 8; row <= 12; ++row) {
    SetWideCell(20, row, U'中', PairAttr);
    SetWideCell(40, row, U'한', PairAttr);
  }
  const Text before = GridText(Screen);
  OpenPopup(21, 8, 40, 12, 15, 1, FrameDouble);
  EXPECT_EQ(BrokenPair(), "");
  EXPECT_EQ(Marks(10, 20, 21), " \xE2\x95\x91");  // the frame, and a space for the cut head
  EXPECT_EQ(GetCell(20, 10).Attr, PairAttr);
  EXPECT_EQ(Marks(10, 40, 41), "\xE2\x95\x91 ");
  ClosePopup();
  EXPECT_EQ(GridText(Screen), before);

  // Drawn over outside while the popup stood, the outer half stays as drawn and the inner
  // half it would have joined becomes a space.
  OpenPopup(21, 8, 40, 12, 15, 1, FrameSingle);
  SetCell(20, 9, U'Z', NewAttr);
  SetWideCell(41, 11, U'日', NewAttr);
  ClosePopup();
  EXPECT_EQ(BrokenPair(), "");
  EXPECT_EQ(Marks(9, 20, 21), "Z ");
  EXPECT_EQ(Marks(11, 40, 43), " 日] ");
  EXPECT_EQ(Marks(10, 20, 21), "中]");  // rows left alone come back whole
  EXPECT_EQ(Marks(10, 40, 41), "한]");
}

// Every write the toolkit has, at random places over pairs, popups opened and closed among
// them: the grid never holds half a pair.
TEST_F(WideCells, NoSeriesOfWritesLeavesHalfAPair) {
  uint32_t state = 7;
  auto next = [&](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % n);
  };
  const char* texts[] = {"中文", "a한b", "😀😀x", "Ｆｕｌｌ", "Ωμέγα", "x\xCC\x81y"};
  for (int step = 0; step < 4000; ++step) {
    const int col = 1 + next(82) - 1, row = 1 + next(25);
    const int op = next(8);
    switch (op) {
      case 0: SetCell(col, row, U'a' + next(26), NewAttr); break;
      case 1: SetWideCell(col, row, U'中', PairAttr); break;
      case 2: {
        const Text t = texts[next(6)];
        PutUtf8(col, row, 7, 0, t.data(), t.size(), next(10));
        break;
      }
      case 3: PutText(col, row, 7, 0, "box"); break;
      case 4: FillArea(col, row, col + next(5), row + next(3), 7, 1, 0xB1); break;
      case 5:
        if (OpenPopupCount() < MaxPopups) OpenPopup(col, row, col + 1 + next(20), row + 1 + next(5), 15, 1, next(3));
        break;
      case 6: ClosePopup(); break;
      default: ScrollGridUp(StartupAttr); break;
    }
    const std::string broken = BrokenPair();
    ASSERT_EQ(broken, "") << "after step " << step << " (" << op << " at column " << col << ", row " << row << ")";
  }
  while (OpenPopupCount() > 0) ClosePopup();
  EXPECT_EQ(BrokenPair(), "");
}

TEST_F(WideCells, PutUtf8WritesByColumnsWithinItsRoomAndRow) {
  struct Case {
    const char* Bytes;
    int Col, MaxColumns;
    int Used;
    const char* Shown;  // from Col on, a wide tail marked ']'
  };
  const Case cases[] = {
      {"Καλημέρα", 1, 80, 8, "Καλημέρα"},
      {"Съешь же", 1, 80, 8, "Съешь же"},
      {"中文字", 1, 5, 5, "中]文] "},       // the third would not fit whole: a space
      {"中文字", 1, 6, 6, "中]文]字]"},
      {"中x", 79, 80, 2, "中]"},            // the row ends at column 80
      {"中", 80, 80, 1, " "},               // never split at column 80
      {"abcdefgh", 75, 80, 6, "abcdef"},    // no running on to the next row
      {"e\xCC\x81t\xC3\xA9", 1, 80, 3, "eté"},  // a combining mark has no cell
      {"a\x01" "b\x7F", 1, 80, 4, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},  // controls
      {"a\xFF\xC3(b\xE2\x98", 1, 80, 6, "a\xEF\xBF\xBD\xEF\xBF\xBD(b\xEF\xBF\xBD"},  // malformed, cut at the end
      {"😀!", 1, 80, 3, "😀]!"},
      {"שלום مرحبا", 1, 80, 10, "שלום مرحبا"},  // stored in logical order
      {"abc", 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ResetRuntime();
    const Text bytes = c.Bytes;
    EXPECT_EQ(PutUtf8(c.Col, 7, 7, 0, bytes.data(), bytes.size(), c.MaxColumns), c.Used) << c.Bytes;
    const Text want = c.Shown;
    EXPECT_EQ(Marks(7, c.Col, c.Col + c.Used - 1), want) << c.Bytes;
    EXPECT_EQ(GetCell(c.Col + c.Used, 7).Char, U' ') << c.Bytes;
    EXPECT_EQ(RowText(8), Text(80, ' ')) << c.Bytes;
    if (c.MaxColumns >= 80 && c.Col == 1) {
      EXPECT_EQ(Utf8Columns(bytes.data(), bytes.size()), c.Used) << c.Bytes;
    }
  }
}

TEST_F(WideCells, CodePage437TextGoesInAsItsCharactersByEveryPath) {
  // A whole row takes a path of its own: it must give the same cells as cell by cell.
  for (int part = 0; part < 4; ++part) {
    Text bytes;
    for (int i = 0; i < 80; ++i) bytes.push_back(static_cast<char>((part * 64 + i) & 0xFF));
    PutBytes(1, 1 + part, 7, 0, bytes.data(), bytes.size());
    PutBytes(1, 11 + part, 7, 0, bytes.data(), 40);
    PutBytes(41, 11 + part, 7, 0, bytes.data() + 40, 40);
    for (int c = 1; c <= 80; ++c) {
      const uint8_t byte = static_cast<uint8_t>(bytes[c - 1]);
      EXPECT_EQ(GetCell(c, 1 + part).Char, Cp437ToUnicode[byte]) << "byte " << int(byte);
      EXPECT_EQ(GetCell(c, 11 + part).Char, Cp437ToUnicode[byte]) << "byte " << int(byte);
      EXPECT_EQ(GetCell(c, 1 + part).Part, CellSingle);
    }
  }
  FillArea(1, 20, 3, 20, 7, 0, 0xB2);
  EXPECT_EQ(GetCell(2, 20).Char, U'▓');
  // A whole row written over pairs leaves none of their halves.
  SetWideCell(5, 21, U'中', PairAttr);
  PutBytes(1, 21, 7, 0, Text(80, 'k').data(), 80);
  EXPECT_EQ(BrokenPair(), "");
}

}  // namespace
