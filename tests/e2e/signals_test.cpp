// Signals and faults against the real reader in a pseudo-terminal: Ctrl-C, SIGTERM and SIGHUP
// in the viewer, at a prompt, in the menu and during the self-test's pause; Ctrl-Z and going
// on; a resize to 60 x 20 and back; a crash. After each the terminal is as it was before the
// run (its mode as stty -g gives it, the cursor shown, the keypad and mouse reporting off, the
// alternate screen left) and the exit code is the documented one.
#include <gtest/gtest.h>

#include <cstring>

#include <csignal>
#include <string>
#include <vector>

#include "tests/e2e/crafted_reader.h"
#include "tests/e2e/pty_harness.h"
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/temp_dir.h"

namespace {

// Where in the run the signal arrives.
enum class Place { Viewer, Prompt, Menu, Pause };

const char* NameOf(Place place) {
  switch (place) {
    case Place::Viewer: return "the viewer";
    case Place::Prompt: return "the find prompt";
    case Place::Menu: return "the catalogue menu";
    case Place::Pause: return "the self-test's pause";
  }
  return "";
}

const std::string ViewerReady = "Top= 1/100";
const std::string MenuReady = "Esc to Quit";

void ExpectTerminalTaken(const PtyProgram& p) {
  EXPECT_NE(p.ModeNow(), p.ModeAtStart());
  EXPECT_TRUE(p.AltScreen());
  EXPECT_EQ(p.MouseMode(), 3);
}

class Signals : public ::testing::Test {
 protected:
  // The reader files, made once per test: by the packer, or (for the crash) behind the reader
  // built with the test-only crash hook.
  std::string ReaderFile(bool hooks) {
    if (hooks) return dir.Write("hooked", CraftedSingle(FOLIO_HOOKS_READER_PROGRAM, Numbered(100)));
    return PackWithFolio(dir, {NumberedText(dir, 100)}, "single");
  }
  std::string CatalogueReader(bool hooks) {
    if (hooks) return dir.Write("hooked-shelf", CraftedCatalogue(FOLIO_HOOKS_READER_PROGRAM, TestCatalogue(),
                                                                  {Numbered(30), Numbered(40)}));
    return PackWithFolio(dir, {"--title", "Shelf", NumberedText(dir, 30, "a.txt"), NumberedText(dir, 40, "b.txt")},
                         "shelf");
  }
  std::string DamagedReader(bool hooks) {
    std::string bytes = TempDir::Read(ReaderFile(hooks));
    bytes[bytes.size() - 100] = static_cast<char>(bytes[bytes.size() - 100] ^ 0x20);
    return dir.Write(hooks ? "damaged-hooked" : "damaged", bytes);
  }
  static TestDocument Numbered(int lines) {
    TestDocument d;
    d.Lines = NumberedLines(lines);
    return d;
  }

  // Starts a reader and brings it to the place, ready for the signal.
  bool StartAt(PtyProgram& p, Place place, bool hooks = false) {
    switch (place) {
      case Place::Viewer:
        return p.Start(ReaderFile(hooks)) && p.WaitForRowText(25, ViewerReady);
      case Place::Prompt:
        if (!p.Start(ReaderFile(hooks)) || !p.WaitForRowText(25, ViewerReady)) return false;
        p.Send("f");
        if (!p.WaitForRowText(25, "Find : ")) return false;
        p.Send("lin");
        return p.WaitForRowText(25, "Find : lin");
      case Place::Menu:
        return p.Start(CatalogueReader(hooks)) && p.WaitForRowText(25, MenuReady);
      case Place::Pause:
        return p.Start(DamagedReader(hooks)) && p.WaitForText("has failed the self-verification test!!");
    }
    return false;
  }

  // Sends a sentinel that changes the place's screen and one that changes it back, and waits
  // for each to show: then nothing drawn on the way to the place is still to come.
  static bool Settled(PtyProgram& p, Place place) {
    const std::string pointer = "\u25BA";  // the menu's highlight
    switch (place) {
      case Place::Viewer:
        return EarlierKeysHandled(p);
      case Place::Prompt:
        p.Send("e");
        if (!p.WaitForRowText(25, "Find : line")) return false;
        p.SendKey(TermKey::Backspace);
        return p.WaitUntil([&] { return p.RowText(25).find("Find : lin ") != std::string::npos; }, "the e taken back");
      case Place::Menu:
        p.SendKey(TermKey::Down);
        if (!p.WaitForRowText(9, pointer)) return false;
        p.SendKey(TermKey::Up);
        return p.WaitUntil([&] { return p.RowText(8).find(pointer) != std::string::npos &&
                                        p.RowText(9).find(pointer) == std::string::npos; },
                           "the first title lit again");
      case Place::Pause:
        return true;  // any key ends the pause
    }
    return false;
  }

  TempDir dir;
};

TEST_F(Signals, CtrlCSigtermAndSighupEndEveryPlaceWithTheTerminalGivenBack) {
  struct Way {
    const char* Name;
    int Signal;  // 0: typed
    const char* Typed;
    int Exit;
  };
  const Way ways[] = {
      {"Ctrl-C", 0, "\003", 128 + SIGINT},
      {"SIGINT", SIGINT, nullptr, 128 + SIGINT},
      {"SIGTERM", SIGTERM, nullptr, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, nullptr, 128 + SIGHUP},
  };
  for (Place place : {Place::Viewer, Place::Prompt, Place::Menu, Place::Pause})
    for (const Way& w : ways) {
      SCOPED_TRACE(std::string(w.Name) + " in " + NameOf(place));
      PtyProgram p;
      ASSERT_TRUE(StartAt(p, place));
      ExpectTerminalTaken(p);
      if (w.Typed != nullptr)
        p.Send(w.Typed);
      else
        p.Signal(w.Signal);
      EXPECT_EQ(p.WaitExit(), w.Exit);
      ExpectTerminalGivenBack(p);
    }
}

TEST_F(Signals, ACrashGivesTheTerminalBackAndEndsWithItsSignal) {
  for (Place place : {Place::Viewer, Place::Prompt, Place::Menu, Place::Pause}) {
    SCOPED_TRACE(NameOf(place));
    PtyProgram p;
    ASSERT_TRUE(StartAt(p, place, true));
    ExpectTerminalTaken(p);
    p.Signal(SIGUSR1);  // the hook's fault: a write to a page the reader may not touch
    EXPECT_EQ(p.WaitExit(), 128 + SIGSEGV);
    ExpectTerminalGivenBack(p);
  }
}

TEST_F(Signals, TheCrashHookIsNotInTheReaderThatFolioPacks) {
  // In the real reader SIGUSR1 is an ordinary signal: it ends the run without a fault.
  PtyProgram p;
  ASSERT_TRUE(StartAt(p, Place::Viewer));
  p.Signal(SIGUSR1);
  EXPECT_EQ(p.WaitExit(), 128 + SIGUSR1);
  ExpectTerminalGivenBack(p);
}

TEST_F(Signals, EverySignalThatEndsTheProgramGivesTheTerminalBackFirst) {
  // Signals that other programs send (SIGUSR2 to SIGXCPU), those that end it (exit 128 + the
  // signal) and those that dump core like a crash (it dies of the signal): either way the
  // terminal comes back first.
  for (int sig : {SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGPWR, SIGSTKFLT, SIGTRAP, SIGSYS,
                  SIGRTMIN, SIGRTMIN + 7, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(sig));
    PtyProgram p;
    ASSERT_TRUE(StartAt(p, Place::Viewer));
    ExpectTerminalTaken(p);
    p.Signal(sig);
    EXPECT_EQ(p.WaitExit(), 128 + sig);
    ExpectTerminalGivenBack(p);
  }
}

TEST_F(Signals, SignalsIgnoredAtTheStartStayIgnored) {
  // Started as nohup would start it, with these signals ignored: they change nothing.
  PtyProgram p;
  PtyOptions o;
  o.Args = {"-c", "trap '' HUP PWR USR2 PIPE; exec \"$0\"", ReaderFile(false)};
  ASSERT_TRUE(p.Start("/bin/sh", o) && p.WaitForRowText(25, ViewerReady));
  for (int sig : {SIGHUP, SIGPWR, SIGUSR2, SIGPIPE}) p.Signal(sig);
  // The signals are pending before the key is sent, and a process takes its signals before
  // it reads on: once Down shows, they have all been dealt with.
  p.SendKey(TermKey::Down);
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 2/100"));
  ASSERT_TRUE(p.Running());
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  ExpectTerminalGivenBack(p);
}

TEST_F(Signals, CtrlZGivesTheTerminalBackAndGoingOnBringsTheViewerBackAsItWas) {
  PtyProgram p;
  ASSERT_TRUE(StartAt(p, Place::Viewer));
  p.SendKey(TermKey::PgDn);
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 25/100"));
  p.Send("\032");
  ASSERT_TRUE(p.WaitUntil([&] { return p.Stopped(); }, "the reader stopped"));
  // Stopped, it has written all it will; its last bytes may still be on their way.
  EXPECT_TRUE(p.WaitUntil([&] { return TerminalLooksGivenBack(p); }, "the terminal given back"));
  ExpectTerminalGivenBack(p);
  p.Signal(SIGCONT);
  ASSERT_TRUE(p.WaitUntil([&] { return p.AltScreen() && p.RowText(25).find("Top= 25/100") != std::string::npos &&
                                       p.RowText(1).find("Line 25") == 0; },
                          "the viewer drawn again"));
  ExpectTerminalTaken(p);
  EXPECT_FALSE(p.CursorVisible());
  p.SendKey(TermKey::Down);
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 26/100"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  ExpectTerminalGivenBack(p);
}

TEST_F(Signals, SigtstpAtAPromptKeepsWhatWasTypedAndTheSearchGoesOn) {
  PtyProgram p;
  ASSERT_TRUE(StartAt(p, Place::Prompt));
  p.Signal(SIGTSTP);
  ASSERT_TRUE(p.WaitUntil([&] { return p.Stopped(); }, "the reader stopped"));
  EXPECT_TRUE(p.WaitUntil([&] { return TerminalLooksGivenBack(p); }, "the terminal given back"));
  ExpectTerminalGivenBack(p);
  p.Signal(SIGCONT);
  ASSERT_TRUE(p.WaitUntil([&] { return p.AltScreen() && p.RowText(25).find("Find : lin") != std::string::npos; },
                          "the prompt drawn again"));
  p.Send("e 50");
  p.SendKey(TermKey::Enter);
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 50/100"));
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
  ExpectTerminalGivenBack(p);
}

TEST_F(Signals, AResizeTo60By20AndBackBringsTheScreenBackAsItWas) {
  for (Place place : {Place::Viewer, Place::Prompt, Place::Menu}) {
    SCOPED_TRACE(NameOf(place));
    PtyProgram p;
    ASSERT_TRUE(StartAt(p, place));
    ASSERT_TRUE(Settled(p, place));
    const std::string before = p.ScreenText();
    p.Resize(60, 20);
    ASSERT_TRUE(p.WaitForRowText(1, "Please enlarge the terminal to at least 80 x 24"));
    p.Resize(80, 25);
    ASSERT_TRUE(p.WaitUntil([&] { return p.Rows() == 25 && p.ScreenText() == before; }, "the screen as before"));
    EXPECT_TRUE(p.Running());
    ExpectTerminalTaken(p);
    // And the run goes on from there.
    if (place == Place::Viewer) {
      p.SendKey(TermKey::Down);
      EXPECT_TRUE(p.WaitForRowText(25, "Top= 2/100"));
      p.Send("q");
    } else if (place == Place::Prompt) {
      p.Send("e 50");
      p.SendKey(TermKey::Enter);
      EXPECT_TRUE(p.WaitForRowText(25, "Top= 50/100"));
      p.Send("q");
    } else {
      p.SendKey(TermKey::Down);
      p.SendKey(TermKey::Enter);
      EXPECT_TRUE(p.WaitForRowText(25, "Top= 1/40"));
      p.Send("q");
      EXPECT_TRUE(p.WaitForRowText(25, MenuReady));
      p.SendKey(TermKey::Esc);
    }
    EXPECT_EQ(p.WaitExit(), 0);
    ExpectTerminalGivenBack(p);
  }
}

}  // namespace
