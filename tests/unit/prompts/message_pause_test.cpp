// The message line, its key wait, and the pause's tick arithmetic.
#include <gtest/gtest.h>

#include "prompts/message.h"
#include "prompts/pause.h"
#include "screen/console.h"
#include "screen/scripted_device.h"
#include "screen/toolkit.h"
#include "tests/support/grid_text.h"

namespace {

// Input comes from a scripted device. A wait that needs more steps than the script holds throws
// ScriptRanDry and fails its test; StepsLeft() at 0 shows that the last step was used.
class Prompts : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRuntime();
    ActiveDevice = &dev;
    MousePresent = true;
  }
  ScriptedDevice dev;
};

TEST_F(Prompts, AMessageIsCentredOnRowNineteenAndRestoresWhatItCovered) {
  // A letter for each row, 'r' on row 17 to 'v' on row 21, so that text put back on the wrong row
  // shows.
  for (int row = 17; row <= 21; ++row) PutText(1, row, 7, 1, Text(80, static_cast<char>('a' + row)));
  const Text before = GridText(Screen);
  ShowCursor();
  dev.Add({Key(128), Key(129), Key(130), Key(131), Key('k')});
  ShowMessage("Printer not ready");
  const ScreenGrid& shown = dev.Shown.front();
  // 17 characters leave 63 columns; half of that, rounded down, puts the text at offset 31, which
  // is column 32.
  EXPECT_EQ(RowText(19, shown).substr(31, 17), "Printer not ready");
  EXPECT_EQ(RowText(19, shown)[30], ' ');
  EXPECT_EQ(RowAttr(18, 1, 80, shown), MakeAttr(14, 4));
  EXPECT_EQ(RowText(18, shown), "\xC9" + Text(78, '\xCD') + "\xBB");
  // Mouse movements passed; the key closed it.
  EXPECT_EQ(dev.Shown.size(), 5u);
  EXPECT_EQ(dev.StepsLeft(), 0u);
  EXPECT_EQ(GridText(Screen), before);
  EXPECT_FALSE(Screen.Cursor.Visible);
}

TEST_F(Prompts, EitherMouseButtonClosesAMessage) {
  for (unsigned button : {LeftButton, RightButton}) {
    // Assigning replaces the script but not the object's address, so ActiveDevice stays valid.
    dev = ScriptedDevice({Press(button)});
    ShowMessage("x");
    EXPECT_EQ(dev.Shown.size(), 1u);
  }
}

TEST_F(Prompts, LongMessagesCoverTheFrame) {
  struct Case {
    size_t Length;
    int FirstCol;
  };
  // 78 characters just fit between the frame's sides in columns 1 and 80. From 79 on the text
  // starts in column 1, over the frame, and 100 are cut to 80.
  for (const Case c : {Case{78, 2}, Case{79, 1}, Case{80, 1}, Case{100, 1}}) {
    dev = ScriptedDevice({Key('k')});
    ShowMessage(Text(c.Length, 'm'));
    const Text row = RowText(19, dev.Shown.back());
    const size_t shown = c.Length < 80 ? c.Length : 80;
    EXPECT_EQ(row.find('m'), static_cast<size_t>(c.FirstCol - 1)) << c.Length;
    EXPECT_EQ(row.rfind('m') - row.find('m') + 1, shown) << c.Length;
  }
}

struct PauseCase {
  int32_t Ms;
  int Ticks;
  bool EndsByTime;
};

TEST_F(Prompts, APauseRunsOutOnlyWhenStrictlyPastItsTime) {
  // At about 18.2 ticks a second, 1000 ms falls between 18 and 19 ticks and 10000 ms is about 182,
  // so 182 must still wait and 183 ends it. Zero or a negative time sets no limit.
  const PauseCase cases[] = {
      {1000, 18, false}, {1000, 19, true}, {10000, 182, false}, {10000, 183, true},
      {0, 5000, false},  {-5, 5000, false},
  };
  for (const PauseCase& c : cases) {
    SCOPED_TRACE(c.Ms);
    dev = ScriptedDevice({Ticks(c.Ticks)});
    dev.Tick = 1000;
    if (c.EndsByTime) {
      Pause(c.Ms);
      EXPECT_EQ(dev.Tick, 1000u + static_cast<uint32_t>(c.Ticks));
    } else {
      EXPECT_THROW(Pause(c.Ms), ScriptRanDry);
    }
  }
}

TEST_F(Prompts, APauseAcrossMidnightEndsOnlyByAKey) {
  // 400 ticks from here wrap the count to 395, below the start, so the time never counts as past
  // although far more than 1000 ms went by.
  dev.Tick = TicksPerDay - 5;
  dev.Add({Ticks(400), Key('k')});
  Pause(1000);
  EXPECT_EQ(dev.Tick, 395u);
  EXPECT_EQ(dev.StepsLeft(), 0u);
}

TEST_F(Prompts, TheWheelAndPointerMovesEndNeitherAPauseNorAKeyWait) {
  // Wheel up and down, pointer left and right, between the ticks: the pause runs its time.
  dev.Add({Ticks(50), Key(128), Key(129), Ticks(50), Key(130), Key(131), Ticks(83)});
  // The ticks add up to 183, just past 10000 ms; a pause ended by a movement would leave steps
  // over.
  Pause(10000);
  EXPECT_EQ(dev.StepsLeft(), 0u);
  dev.Add({Key(128), Key(129), Key(130), Key(131), Key('k'), Key('x')});
  WaitForKey();
  EXPECT_EQ(ReadKeyCode(), 'x');
}

TEST_F(Prompts, TheKeyThatEndsAPauseIsNotSeenAfterwards) {
  // 'b' is already waiting behind 'a' and is dropped with it; 'x' comes a tick later and stays for
  // the next read.
  dev.Add({Ticks(3), Key('a'), Key('b'), Ticks(1), Key('x')});
  Pause(10000);
  EXPECT_EQ(ReadKeyCode(), 'x');
}

TEST_F(Prompts, APauseEndedByAButtonWaitsForItsRelease) {
  dev.Add({Ticks(2), Press(LeftButton), Ticks(5), Release(LeftButton), Ticks(1), Key('x')});
  Pause(10000);
  EXPECT_EQ(dev.Buttons, 0u);
  EXPECT_EQ(dev.ReleaseResets, (std::vector<int>{0, 1}));
  EXPECT_EQ(ReadKeyCode(), 'x');  // the press itself was thrown away
}

TEST_F(Prompts, WithoutAMouseAPauseIgnoresTheButtons) {
  MousePresent = false;
  // The button is never released, so a pause that heeded it would have no release to wait for.
  dev.Add({Ticks(2), Press(LeftButton), Ticks(1), Key('x')});
  Pause(10000);
  EXPECT_TRUE(dev.ReleaseResets.empty());
  const ButtonState b = MouseButtons();
  EXPECT_FALSE(b.Left || b.Right || b.Middle);
}

}  // namespace

namespace {

TEST_F(Prompts, EveryTypedCharacterEndsAMessageAndAKeyWaitTheHighOnesToo) {
  // e-acute, u-umlaut, C-cedilla (128, the code of a mouse movement as a key), a box corner.
  for (const int byte : {0x82, 0x81, 0x80, 0xDA, 0x61}) {
    SCOPED_TRACE(byte);
    dev = ScriptedDevice({TypedChar(byte)});
    ShowMessage("Printer not ready");
    EXPECT_EQ(dev.StepsLeft(), 0u);
    dev = ScriptedDevice({TypedChar(byte)});
    WaitForKey();
    EXPECT_EQ(dev.StepsLeft(), 0u);
  }
}

}  // namespace
