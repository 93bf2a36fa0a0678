// A single-document reader in a pseudo-terminal: the first screen in the record's colours, the
// scrolling keys and the wheel with the position after each, the status line's two texts, the
// ways out, a damaged file and a short document.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/temp_dir.h"

namespace {

class ReaderEndToEnd : public ::testing::Test {
 protected:
  // Packs n numbered lines with the options and starts the reader on its first screen.
  bool Open(int lines, std::vector<std::string> options = {}, const PtyOptions& pty = PtyOptions()) {
    options.push_back(NumberedText(Dir, lines));
    const std::string file = PackWithFolio(Dir, options);
    return !file.empty() && Reader.Start(file, pty) &&
           Reader.WaitForRowText(25, "Top= 1/" + std::to_string(lines));
  }
  // Sends a key and waits for the position text it should give.
  bool KeyGives(TermKey key, const std::string& position) {
    Reader.SendKey(key);
    return Reader.WaitUntil([&] { return Position(Reader) == position; }, "position " + position);
  }
  void ExpectTerminalGivenBack() { ::ExpectTerminalGivenBack(Reader); }

  TempDir Dir;
  PtyProgram Reader;
};

TEST_F(ReaderEndToEnd, TheFirstScreenShowsTheDocumentAndStatusLineInTheRecordsColours) {
  ASSERT_TRUE(Open(100, {"--text-colours", "yellow on blue", "--status-colours", "white on red"}));
  EXPECT_EQ(Reader.RowText(1).substr(0, 6), "Line 1");
  EXPECT_EQ(Reader.RowText(24).substr(0, 7), "Line 24");
  const ScreenCell text = Reader.Cell(1, 1), status = Reader.Cell(2, 25);
  EXPECT_EQ(text.Fg, 14);
  EXPECT_EQ(text.Bg, 1);
  EXPECT_EQ(Reader.Cell(80, 12).Bg, 1);  // lines are filled out to column 80
  EXPECT_EQ(status.Fg, 15);
  EXPECT_EQ(status.Bg, 4);
  EXPECT_EQ(Reader.Cell(14, 25).Char, U'\u2191');
  EXPECT_EQ(Reader.Cell(16, 25).Char, U'\u2193');
  EXPECT_EQ(Reader.RowText(25).substr(0, 12), " Top= 1/100 ");
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
}

TEST_F(ReaderEndToEnd, TheKeysOfLessMoveAsTheirUsersExpect) {
  ASSERT_TRUE(Open(100));
  auto gives = [&](const std::string& bytes, const std::string& position) {
    Reader.Send(bytes);
    return Reader.WaitUntil([&] { return Position(Reader) == position; }, "position " + position);
  };
  EXPECT_TRUE(gives(" ", "25/100"));
  EXPECT_TRUE(gives("j", "26/100"));
  EXPECT_TRUE(gives("\r", "27/100"));
  EXPECT_TRUE(gives("e", "28/100"));
  EXPECT_TRUE(gives("k", "27/100"));
  EXPECT_TRUE(gives("y", "26/100"));
  EXPECT_TRUE(gives("b", "2/100"));
  EXPECT_TRUE(gives(">", "77/100"));
  EXPECT_TRUE(gives("<", "1/100"));
  Reader.Send("/");
  ASSERT_TRUE(Reader.WaitForRowText(25, "Find : "));
  EXPECT_TRUE(gives("line 50\r", "50/100"));
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
}

TEST_F(ReaderEndToEnd, ScrollingKeysAndTheWheelMoveThePosition) {
  ASSERT_TRUE(Open(100));
  EXPECT_TRUE(KeyGives(TermKey::Down, "2/100"));
  EXPECT_TRUE(KeyGives(TermKey::Up, "1/100"));
  Reader.SendKey(TermKey::Up);  // at the top: nothing changes
  ASSERT_TRUE(EarlierKeysHandled(Reader));
  EXPECT_EQ(Position(Reader), "1/100");
  EXPECT_EQ(Reader.RowText(1).substr(0, 7), "Line 1 ");
  EXPECT_TRUE(KeyGives(TermKey::PgDn, "25/100"));
  EXPECT_EQ(Reader.RowText(1).substr(0, 7), "Line 25");
  EXPECT_TRUE(KeyGives(TermKey::PgUp, "1/100"));
  EXPECT_TRUE(KeyGives(TermKey::End, "77/100"));
  EXPECT_EQ(Reader.RowText(24).substr(0, 8), "Line 100");
  EXPECT_TRUE(KeyGives(TermKey::Home, "1/100"));
  ASSERT_TRUE(Reader.SendMouse(MouseAction::WheelDown, 40, 12));
  EXPECT_TRUE(Reader.WaitUntil([&] { return Position(Reader) == "2/100"; }, "wheel down"));
  ASSERT_TRUE(Reader.SendMouse(MouseAction::WheelUp, 40, 12));
  EXPECT_TRUE(Reader.WaitUntil([&] { return Position(Reader) == "1/100"; }, "wheel up"));
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
}

TEST_F(ReaderEndToEnd, MoreShowsThePrintingKeysOnlyWhenPrintingIsOn) {
  ASSERT_TRUE(Open(30));
  Reader.Send("m");
  EXPECT_TRUE(Reader.WaitForRowText(25, "<P>rint Screen  <Alt-P>rint All  <Alt-D>isk"));
  Reader.Send("m");
  EXPECT_TRUE(Reader.WaitForRowText(25, "PgDn  PgUp -Scroll"));
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);

  PtyProgram noPrint;
  const std::string file = PackWithFolio(Dir, {"--no-print", NumberedText(Dir, 30)}, "noprint");
  ASSERT_TRUE(noPrint.Start(file));
  ASSERT_TRUE(noPrint.WaitForRowText(25, "PgDn PgUp Home End -Scroll"));
  noPrint.Send("m");
  // Down is the sentinel (M has nothing to turn to here): once it shows, M has been handled,
  // and the status line must still hold its one text.
  noPrint.SendKey(TermKey::Down);
  ASSERT_TRUE(noPrint.WaitUntil([&] { return Position(noPrint) == "2/30"; }, "Down after M"));
  EXPECT_NE(noPrint.RowText(25).find("PgDn PgUp Home End -Scroll"), std::string::npos) << noPrint.RowText(25);
  noPrint.Send("q");
  EXPECT_EQ(noPrint.WaitExit(), 0);
}

TEST_F(ReaderEndToEnd, QEscAndTheRightButtonQuitAndGiveTheTerminalBack) {
  for (const char* way : {"q", "esc", "right button"}) {
    SCOPED_TRACE(way);
    PtyProgram p;
    const std::string file = PackWithFolio(Dir, {NumberedText(Dir, 40)}, std::string("r-") + way[0]);
    ASSERT_TRUE(p.Start(file));
    ASSERT_TRUE(p.WaitForRowText(25, "Top= 1/40"));
    if (way[0] == 'q')
      p.Send("q");
    else if (way[0] == 'e')
      p.SendKey(TermKey::Esc);
    else
      ASSERT_TRUE(p.SendMouse(MouseAction::RightPress, 10, 10));
    EXPECT_EQ(p.WaitExit(), 0);
    EXPECT_EQ(p.ModeNow(), p.ModeAtStart());
    EXPECT_FALSE(p.AltScreen());
    EXPECT_TRUE(p.CursorVisible());
    EXPECT_EQ(p.MouseMode(), 0);
  }
}

TEST_F(ReaderEndToEnd, ADamagedFileShowsTheWarningAndEndsWithZero) {
  const std::string file = PackWithFolio(Dir, {NumberedText(Dir, 40)}, "MANUAL.EXE");
  ASSERT_FALSE(file.empty());
  std::string bytes = TempDir::Read(file);
  ASSERT_GT(bytes.size(), 1000u);
  // A byte of the packed text inside the second summed block (the first block is the
  // program's own header, which the system must still be able to load).
  bytes[bytes.size() - 100] = static_cast<char>(bytes[bytes.size() - 100] ^ 0x20);
  const std::string damaged = Dir.Write("MANUAL.EXE", bytes);
  ASSERT_TRUE(Reader.Start(damaged));
  ASSERT_TRUE(Reader.WaitForText("MANUAL has failed the self-verification test!!"));
  EXPECT_TRUE(Reader.ScreenContains(" WARNING!!! "));
  EXPECT_EQ(Reader.Cell(14, 10).Fg, 14);
  EXPECT_EQ(Reader.Cell(14, 10).Bg, 4);
  Reader.Send("x");
  EXPECT_EQ(Reader.WaitExit(), 0);
  ExpectTerminalGivenBack();
}

TEST_F(ReaderEndToEnd, ADocumentShorterThanAPageLeavesTheRestBlank) {
  ASSERT_TRUE(Open(10));
  EXPECT_EQ(Reader.RowText(10).substr(0, 7), "Line 10");
  for (int row = 11; row <= 24; ++row) EXPECT_EQ(Reader.RowText(row).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(Reader.Cell(40, 20).Bg, 1);  // blank in the text colours
  Reader.SendKey(TermKey::End);
  Reader.SendKey(TermKey::PgDn);
  ASSERT_TRUE(EarlierKeysHandled(Reader));
  EXPECT_EQ(Position(Reader), "1/10");
  EXPECT_EQ(Reader.RowText(1).substr(0, 7), "Line 1 ");
  EXPECT_EQ(Reader.RowText(10).substr(0, 7), "Line 10");
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
}

TEST_F(ReaderEndToEnd, ABurstOfKeysIsReadWholeAndTheScreenCatchesUp) {
  // Keys come faster than the screen is drawn (a held key, a paste, tmux send-keys -N):
  // every one counts, and the screen shows where they led.
  ASSERT_TRUE(Open(790));
  std::string burst;
  for (int i = 0; i < 600; ++i) burst += Reader.KeyBytes(TermKey::Down);
  Reader.Send(burst);
  ASSERT_TRUE(Reader.WaitForRowText(25, "Top= 601/790", 20000));
  EXPECT_EQ(Reader.RowText(1).substr(0, 9), "Line 601 ");
  burst.clear();
  for (int i = 0; i < 10000; ++i) burst += Reader.KeyBytes(TermKey::Down);
  for (int i = 0; i < 50; ++i) burst += Reader.KeyBytes(TermKey::Up);
  Reader.Send(burst);
  ASSERT_TRUE(Reader.WaitForRowText(25, "Top= 717/790", 20000));
  EXPECT_EQ(Reader.RowText(1).substr(0, 9), "Line 717 ");
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
}

TEST_F(ReaderEndToEnd, ATerminalSmallerThanTheScreenAsksToBeEnlarged) {
  PtyOptions small;
  small.Cols = 60;
  small.Rows = 20;
  const std::string file = PackWithFolio(Dir, {NumberedText(Dir, 50)});
  ASSERT_TRUE(Reader.Start(file, small));
  ASSERT_TRUE(Reader.WaitForText("Please enlarge the terminal to at least 80 x 24"));
  // Held until the terminal is large enough, then acted on: read while the request shows.
  ASSERT_TRUE(Reader.SendAndWaitRead(Reader.KeyBytes(TermKey::Down) + Reader.KeyBytes(TermKey::Down),
                                     "two Downs while the request shows"));
  Reader.Resize(80, 25);
  ASSERT_TRUE(Reader.WaitForRowText(25, "Top= 3/"));
  EXPECT_EQ(Reader.RowText(1).substr(0, 6), "Line 3");
  Reader.Send("q");
  EXPECT_EQ(Reader.WaitExit(), 0);
}

}  // namespace
