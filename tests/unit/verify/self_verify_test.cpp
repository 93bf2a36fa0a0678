// The self-test against the stored sum: which bytes count, the warning, and its pause.
#include <gtest/gtest.h>

#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "store/container.h"
#include "verify/self_verify.h"
#include "text/glyphs.h"
#include "tests/support/grid_text.h"
#include "tests/support/reader_file.h"
#include "tests/support/temp_dir.h"

namespace {

// What a run of the self-test came to.
enum Outcome { Passed, Warned, Failed };

// Each test builds a file image in memory, damages it or not, and hands it to Verify, which stores
// it in the temporary directory and runs the self-test against a scripted device.
class SelfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    ResetReader();
    // The pointer stays good when a test assigns a new script to dev, since the assignment
    // replaces the contents and not the object.
    ActiveDevice = &dev;
    MousePresent = true;
  }

  // SelfVerify reports a pass by returning and everything else by throwing ProgramEnd: exit code 0
  // is the warning, any other code an error. Other exceptions, such as ScriptRanDry, go through to
  // the test. The name matters because the warning shows it.
  Outcome Verify(const std::string& file, const std::string& name = "reader") {
    const std::string path = dir.Write(name, file);
    try {
      SelfVerify(path);
      return Passed;
    } catch (const ProgramEnd& end) {
      exitCode = end.ExitCode;
      return end.ExitCode == 0 ? Warned : Failed;
    }
  }

  // A file of about 3,000 bytes whose bytes are all different from their neighbours.
  static std::string SoundFile() {
    TestDocument d;
    d.Lines = NumberedLines(300);
    return SingleFormFile(d);
  }

  TempDir dir;
  ScriptedDevice dev;
  // Written only when a ProgramEnd is caught, so after a pass it still holds -1 or the code of an
  // earlier run.
  int exitCode = -1;
};

TEST_F(SelfTest, OnlyBytesInsideTheTwoBlocksCount) {
  const size_t s = SoundFile().size();
  // Above this size the two blocks cannot overlap and the middle lies in neither: at 2001 bytes
  // they cover 0..511 and 1484..1995, and the middle is 1000.
  ASSERT_GT(s, 2000u);
  struct Case {
    const char* Name;
    size_t Offset;
    Outcome Expected;
  };
  const Case cases[] = {
      {"first byte", 0, Warned},
      {"last byte of the first block", 511, Warned},
      {"first byte after the first block", 512, Passed},
      {"middle of the file", s / 2, Passed},
      {"byte before the second block", s - 518, Passed},
      {"first byte of the second block", s - 517, Warned},
      {"last byte of the second block", s - 6, Warned},
      {"the byte between block and sum", s - 5, Passed},
      {"inside the stored sum", s - 2, Warned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string file = SoundFile();
    // One more in a byte shifts the total by 1, or by -255 if the byte wraps, so a counted byte
    // cannot change unnoticed.
    file[c.Offset] = static_cast<char>(file[c.Offset] + 1);
    dev = ScriptedDevice({Ticks(183)});
    EXPECT_EQ(Verify(file), c.Expected);
  }
}

TEST_F(SelfTest, ChangesThatKeepTheTotalPass) {
  std::string swapped = SoundFile();
  // Both places lie in the first block, and a sum does not depend on the order of its bytes.
  std::swap(swapped[3], swapped[400]);
  EXPECT_EQ(Verify(swapped), Passed);
  std::string cancelling = SoundFile();
  // The two changes cancel only while neither byte wraps; a single wrap would move the total by
  // 256.
  cancelling[10] = static_cast<char>(cancelling[10] + 3);
  cancelling[20] = static_cast<char>(cancelling[20] - 3);
  EXPECT_EQ(Verify(cancelling), Passed);
}

TEST_F(SelfTest, BytesAddedOrCutAtTheEndFail) {
  // One wait for each of the two runs below, which share this script. An added or missing byte
  // moves the second block and the place of the stored sum by one.
  dev = ScriptedDevice({Ticks(183), Ticks(183)});
  EXPECT_EQ(Verify(SoundFile() + "x"), Warned);
  const std::string sound = SoundFile();
  EXPECT_EQ(Verify(sound.substr(0, sound.size() - 1)), Warned);
}

TEST_F(SelfTest, AShortFileCountsItsOverlapTwice) {
  // 600 bytes: the blocks cover 0..511 and 83..594, so 83..511 are added twice.
  TestDocument d;
  d.Lines = {"short"};
  // The size of the file without filling; the rest up to 600 is asked of SingleFormFile, and the
  // assertion below confirms the result.
  const size_t container = 72 + PackWithTestTable(d.Lines).size();
  std::string file = SingleFormFile(d, 600 - container);
  ASSERT_EQ(file.size(), 600u);
  EXPECT_EQ(Verify(file), Passed);
  // A sum that counts the overlap once is refused.
  uint32_t once = 0;
  for (size_t i = 0; i < 596; ++i) once += static_cast<uint8_t>(file[i]);
  // The loop also took in byte 595, which lies between the second block and the sum at 596..599
  // and belongs to neither.
  once -= static_cast<uint8_t>(file[595]);
  uint8_t b[4];
  PutU32(b, once);
  file.replace(596, 4, reinterpret_cast<char*>(b), 4);
  dev = ScriptedDevice({Ticks(183)});
  EXPECT_EQ(Verify(file), Warned);
}

TEST_F(SelfTest, AFileTooShortForTheBlocksIsAReadError) {
  // The second block starts 517 bytes before the end (512 of its own, one uncounted, four of the
  // sum), so 516 bytes leave it no room.
  EXPECT_EQ(Verify(std::string(516, 'a')), Failed);
  EXPECT_EQ(exitCode, ErrorReadShort);
  EXPECT_EQ(HeapInUse, 512u);  // the run's end gives it back
  ReleaseAllBlocks();
}

TEST_F(SelfTest, APassLeavesAClearedScreenAndTheCursorShown) {
  // Text and colours are spoiled first, so that the checks below can tell a cleared screen from an
  // untouched one.
  PutText(1, 1, 7, 0, "left over");
  SetTextColours(14, 1);
  EXPECT_EQ(Verify(SoundFile()), Passed);
  EXPECT_EQ(RowText(1), Text(80, ' '));
  EXPECT_EQ(RowAttr(1, 1, 80), StartupAttr);
  EXPECT_TRUE(Screen.Cursor.Visible);
  EXPECT_EQ(HeapInUse, 0u);
}

TEST_F(SelfTest, TheWarningNamesTheFileAndLastsTenSeconds) {
  std::string file = SoundFile();
  file[0] ^= 0x40;
  // 182 ticks are exactly ten seconds and do not end the warning: the script runs dry.
  dev = ScriptedDevice({Ticks(182)});
  EXPECT_THROW(Verify(file, "MANUAL.EXE"), ScriptRanDry);

  // The run above was broken off in the middle of the warning, so its state must go before the
  // next one.
  ResetRuntime();
  dev = ScriptedDevice({Ticks(183)});
  EXPECT_EQ(Verify(file, "MANUAL.EXE"), Warned);
  const ScreenGrid& w = dev.Shown.front();
  // Rows and columns count from 1, but substr and Cells count from 0: offset 33 is column 34, and
  // Cells[7][9] is row 8, column 10. With w the helpers read the screen first shown, without it
  // the present one.
  EXPECT_EQ(RowText(8, w).substr(33, 12), " WARNING!!! ");
  EXPECT_EQ(RowAttr(8, 34, 45, w), MakeAttr(14, 4));
  EXPECT_EQ(GetCell(10, 8).Char, ' ');  // the popup is closed again at the end
  EXPECT_EQ(w.Cells[7][9].Char, Cp437ToUnicode[0xC9]);
  EXPECT_EQ(w.Cells[7][9].Attr, MakeAttr(15, 4));
  EXPECT_EQ(w.Cells[14][69].Char, Cp437ToUnicode[0xBC]);
  EXPECT_EQ(RowText(10, w).substr(13, 46), "MANUAL has failed the self-verification test!!");
  EXPECT_EQ(RowText(11, w).substr(13, 52), "The program may have been accidentally corrupted, or");
  EXPECT_EQ(RowText(12, w).substr(13, 46), "it may have been infected by a computer virus.");
  EXPECT_EQ(RowText(13, w).substr(13, 52), "Please run your Anti-virus program to check your PC.");
  EXPECT_EQ(RowAttr(11, 14, 65, w), MakeAttr(14, 4));
  // After the warning: cleared in light grey on black, cursor shown.
  EXPECT_EQ(RowText(10), Text(80, ' '));
  EXPECT_EQ(RowAttr(10, 1, 80), StartupAttr);
  EXPECT_TRUE(Screen.Cursor.Visible);
}

TEST_F(SelfTest, TheWarningShowsTheNameInCodePage437AndInsideItsFrame) {
  std::string file = SoundFile();
  file[0] ^= 0x40;
  struct Case {
    const char* FileName;
    Text Row10;  // from column 14
  };
  const Case cases[] = {
      {"r\xc3\xa9sum\xc3\xa9.txt", "r\x82sum\x82 has failed the self-verification test!!"},
      {"a-manual-with-a-very-long-name.rdr", "a-manual-with-a- has failed the self-verification test!!"},
      {"\xe2\x82\xac-price", "?-price has failed the self-verification test!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.FileName);
    ResetRuntime();
    dev = ScriptedDevice({Ticks(2), Key('a')});
    EXPECT_EQ(Verify(file, c.FileName), Warned);
    const ScreenGrid& w = dev.Shown.front();
    EXPECT_EQ(RowText(10, w).substr(13, c.Row10.size()), c.Row10);
    // The frame stands on both sides of every row, and row 11 holds its own line only.
    for (int row = 9; row <= 14; ++row) EXPECT_EQ(w.Cells[row - 1][69].Char, Cp437ToUnicode[0xBA]) << "row " << row;
    // Columns 10 to 70, both frame sides included, so anything spilled over from the name's row
    // would show.
    EXPECT_EQ(RowText(11, w).substr(9, 61), "\xba   The program may have been accidentally corrupted, or    \xba");
  }
}

TEST_F(SelfTest, AKeyOrAButtonEndsTheWarningAtOnce) {
  std::string file = SoundFile();
  file[0] ^= 0x40;
  // The waits in both scripts stay far below 183 ticks, so only the key or the button can have
  // ended the warning.
  dev = ScriptedDevice({Ticks(20), Key('a')});
  EXPECT_EQ(Verify(file), Warned);
  EXPECT_EQ(dev.StepsLeft(), 0u);
  dev = ScriptedDevice({Ticks(5), Press(LeftButton), Ticks(3), Release(LeftButton)});
  EXPECT_EQ(Verify(file), Warned);
  EXPECT_EQ(dev.ReleaseResets, (std::vector<int>{0, 1}));
}

// The directory goes first, so the dot in "a.b" does not cut the name; a name that starts with a
// dot leaves nothing.
TEST(NamePartTest, IsTheBaseNameUpToItsFirstDot) {
  EXPECT_EQ(NamePart("/usr/local/bin/MANUAL.EXE"), "MANUAL");
  EXPECT_EQ(NamePart("/home/a.b/guide"), "guide");
  EXPECT_EQ(NamePart("guide.tar.gz"), "guide");
  EXPECT_EQ(NamePart("/x/.hidden"), "");
}

}  // namespace
