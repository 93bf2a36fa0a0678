// Format 2 files through the whole reader on the scripted device: UTF-8 text of any script on
// the screen, documents longer than format 1 allows, the catalogue's UTF-8 titles, the plain
// output, and every way a crafted file can be wrong ending in its report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/plain_output.h"
#include "app/reader_main.h"
#include "runtime/heap.h"
#include "runtime/run_error.h"
#include "screen/grid.h"
#include "screen/key_codes.h"
#include "screen/scripted_device.h"
#include "tests/support/format2_file.h"
#include "tests/support/grid_text.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/temp_dir.h"

namespace {

// The tests here build a format 2 file in memory, put it behind a stub of this many bytes, write
// it to a temporary directory and run the reader on it with a script of keys. The device keeps one
// screen for each wait for a key, so dev.Shown.at(k) is what key k found, counted from 0, and a
// blank one follows at the end of the run. Screens pile up over runs, so a test that runs the
// reader in a loop puts a new device in place first. Damaged files get a fresh sum, so that the
// check of the changed field refuses them and not the self-test.
constexpr uint32_t Stub = 1024;

// Each entry has to fit one row of 80 columns and end in something other than a blank, because the
// screen is compared with it whole after Shown has cut the blanks. Tests also pick entries by
// index: entry 2 is the one with wide characters and lands on row 3.
const std::vector<std::string> Scripts = {
    "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία",
    "Широкая электрификация южных губерний даст мощный толчок подъёму хозяйства",
    "中文 日本語の私は 한국어",
    "😀 ✓ ✗ café",
};

class Format2Run : public ::testing::Test {
 protected:
  // HeapLimit is global, so a limit left behind would reach the next test.
  void TearDown() override { HeapLimit = 0; }
  // The keys are added to what the device already holds, and the file replaces the one an earlier
  // call wrote under the same name.
  int Run(const std::string& file, std::vector<ScriptStep> keys) {
    dev.Add(keys);
    path = dir.Write("reader", file);
    return RunReader(dev, path, Stub);
  }
  TempDir dir;
  ScriptedDevice dev;
  std::string path;
};

// A row's characters without the blanks that fill it out.
std::string Shown(int row, const ScreenGrid& grid) {
  // Blanks at the end of the document's own line are cut along with the filling, so an expected
  // text must not end in one.
  std::string text = RowUtf8(row, grid);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The status row's position text: the digits and the slash from column 7 on.
std::string Position(const ScreenGrid& grid) {
  const std::string status = RowText(grid.Rows, grid);
  // Column 7 is index 6. The text ends at the first character that is neither digit nor slash:
  // "1/4" followed by a blank gives a length of 9 - 6 = 3.
  return status.substr(6, status.find_first_not_of("0123456789/", 6) - 6);
}

TEST_F(Format2Run, ShowsEveryScriptAsWrittenWithWideCharactersTakingTwoCells) {
  // Both ways of storing the text must lead to the same screen.
  for (bool deflate : {true, false}) {
    SCOPED_TRACE(deflate ? "deflate" : "plain");
    Format2Document d;
    d.Lines = Scripts;
    d.Deflate = deflate;
    // Without a new device, Shown.at(0) in the second pass would still be the screen of the first.
    dev = ScriptedDevice();
    EXPECT_EQ(Run(Format2Single(d), {Key('q')}), 0);
    const ScreenGrid& s = dev.Shown.at(0);
    for (size_t i = 0; i < Scripts.size(); ++i) EXPECT_EQ(Shown(static_cast<int>(i) + 1, s), Scripts[i]);
    // 中 at column 1 takes columns 1 and 2; the space after 文 stands in column 5.
    EXPECT_EQ(s.Cells[2][0].Char, U'中');
    EXPECT_EQ(s.Cells[2][0].Part, CellWideHead);
    EXPECT_EQ(s.Cells[2][1].Part, CellWideTail);
    EXPECT_EQ(s.Cells[2][4].Char, U' ');
    EXPECT_EQ(Position(s), "1/4");
    // The count covers the whole run, so a block kept after quitting shows up here.
    EXPECT_EQ(HeapInUse, 0u);
  }
}

TEST_F(Format2Run, ALongDocumentIsOneDocumentAndEndReachesItsLastLine) {
  Format2Document d;
  // With 24 text rows the last top line is 100000 - 23 = 99977, which makes the position 12
  // characters long.
  d.Lines = NumberedLines(100000);
  EXPECT_EQ(Run(Format2Single(d), {Key(KeyEnd), Key('q')}), 0);
  EXPECT_EQ(Position(dev.Shown.at(0)), "1/100000");
  // The position is never cut, and the status text's word it runs into is blanked to its end.
  EXPECT_EQ(Position(dev.Shown.at(1)), "99977/100000");
  // The position fills columns 7 to 18 and so covers the P of "PgDn" in column 18. The "gDn" left
  // over would read as part of the number, so it is blanked: three blanks for it and the two
  // before "PgUp" make the five expected here.
  EXPECT_EQ(RowText(25, dev.Shown.at(1)).substr(18, 9), "     PgUp");
  EXPECT_EQ(Shown(24, dev.Shown.at(1)), "Line 100000");
}

TEST_F(Format2Run, FindRunsThroughTheWholeDocumentAndFoldsCase) {
  Format2Document d;
  d.Lines = NumberedLines(5000);
  d.Lines[4199] = "Der Weg nach ΣΊΣΥΦΟΣ";
  std::vector<ScriptStep> keys = {Key('f')};
  for (ScriptStep s : Typed("weg")) keys.push_back(s);
  keys.insert(keys.end(), {Key(KeyEnter), Key('q')});
  EXPECT_EQ(Run(Format2Single(d), keys), 0);
  // The screen as the last key (q) found it; the run's end presents a blank one after it.
  const ScreenGrid& s = dev.Shown.at(dev.Shown.size() - 2);
  EXPECT_EQ(Position(s), "4200/5000");
  // The hit is highlighted where it stands, in yellow on red.
  EXPECT_EQ(s.Cells[0][4].Char, U'W');
  EXPECT_EQ(s.Cells[0][4].Attr, MakeAttr(14, 4));
  // "Weg" takes cells 4 to 6; cell 7 is the blank behind it and must have kept the document's
  // colours.
  EXPECT_EQ(s.Cells[0][7].Attr, MakeAttr(d.TextFg, d.TextBg));
}

TEST_F(Format2Run, AUnicodeSearchTextFindsItsCapitalsAndLightsTheColumnsBehindWideCharacters) {
  Format2Document d;
  d.Lines = NumberedLines(40);
  // The two wide characters take cells 0 to 3 and the blank cell 4, so the hit starts at cell 5
  // although it is only the fourth character. Highlighting by character index would light the
  // wrong cells.
  d.Lines[29] = "中文 ΣΊΣΥΦΟΣ und mehr";
  std::vector<ScriptStep> keys = {Key('f')};
  // The typed word ends in the final form of sigma, which has to match the same capital as the
  // sigma at its start.
  for (ScriptStep s : TypedUtf8("σίσυφος")) keys.push_back(s);
  keys.insert(keys.end(), {Key(KeyEnter), Key('q')});
  EXPECT_EQ(Run(Format2Single(d), keys), 0);
  const ScreenGrid& s = dev.Shown.at(dev.Shown.size() - 2);
  // Line 30 of 40 is on the last page (17 on top), row 14; the hit starts in column 6.
  EXPECT_EQ(Position(s), "17/40");
  const int row = 30 - 17;
  EXPECT_EQ(s.Cells[row][5].Char, U'Σ');
  for (int col = 6; col <= 12; ++col) EXPECT_EQ(s.Cells[row][col - 1].Attr, MakeAttr(14, 4)) << col;
  EXPECT_EQ(s.Cells[row][12].Attr, MakeAttr(d.TextFg, d.TextBg));
  // Cell 3 is the second half of the wide character before the blank, so the highlight has not
  // spread to the left.
  EXPECT_EQ(s.Cells[row][3].Attr, MakeAttr(d.TextFg, d.TextBg));
}

TEST_F(Format2Run, TheCatalogueShowsUtf8TitlesAndOpensEachDocument) {
  Format2Catalogue c;
  c.Title = "Руководство";
  Format2Document a, b;
  a.Title = "Ελληνικά";
  a.Lines = {Scripts[0]};
  b.Title = "日本語";
  b.Lines = {Scripts[2], "second"};
  // The screens are the menu at 0, the menu with the second entry chosen at 1, the second document
  // at 2 and the menu again at 3, where Esc ends the run.
  EXPECT_EQ(Run(Format2File(c, {a, b}), {Key(KeyDown), Key(KeyEnter), Key('q'), Key(KeyEsc)}), 0);
  std::string menu;
  for (int row = 1; row <= 25; ++row) menu += Shown(row, dev.Shown.at(0)) + "\n";
  EXPECT_NE(menu.find("Руководство"), std::string::npos) << menu;
  EXPECT_NE(menu.find("Ελληνικά"), std::string::npos) << menu;
  EXPECT_NE(menu.find("日本語"), std::string::npos) << menu;
  EXPECT_EQ(Shown(1, dev.Shown.at(2)), Scripts[2]);
  EXPECT_EQ(Position(dev.Shown.at(2)), "1/2");
  EXPECT_EQ(HeapInUse, 0u);
}

TEST_F(Format2Run, ThePlainOutputIsTheDocumentsUtf8) {
  Format2Document d;
  d.Lines = Scripts;
  path = dir.Write("reader", Format2Single(d));
  const std::string out = dir.Path + "/out";
  const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  // The last argument 0 asks for all documents, not for one by its number.
  EXPECT_EQ(WriteDocumentsAsText(path, Stub, fd, 0), 0);
  close(fd);
  EXPECT_EQ(TempDir::Read(out), Format2Text(Scripts));
}

// A crafted file: the records changed before they are written, the sum fitted to the result.
template <typename Hook>
std::string Crafted(Hook hook, int documents = 1) {
  // Each document has 30 numbered lines. The hooks rely on that when they set a count just beside
  // the truth, such as 31.
  std::vector<Format2Document> docs(static_cast<size_t>(documents));
  for (Format2Document& d : docs) d.Lines = NumberedLines(30);
  return Format2File(Format2Catalogue(), docs, hook);
}

std::string HeaderChanged(size_t offset, const std::string& bytes) {
  std::string file = Format2Single(Format2Document());
  // The offset counts from the first byte behind the stub. The new bytes take the place of equally
  // many old ones, so nothing else moves; the last four bytes, the old sum, are then dropped and a
  // new sum is appended.
  file.replace(Stub + offset, bytes.size(), bytes);
  file.resize(file.size() - 4);
  AppendSum(file);
  return file;
}

TEST_F(Format2Run, EveryCraftedFaultEndsInErrorElevenWithItsReason) {
  struct Case {
    std::string Name, File, Expect;
  };
  // Byte strings with zeros in them are built with an explicit length, since a plain literal would
  // end at its first zero. Numbers stand low byte first: FB 00 is 251, one above the highest count
  // allowed.
  const std::vector<Case> cases = {
      {"a newer version", HeaderChanged(6, "\x03"), "made by a newer folio"},
      {"document count 0", HeaderChanged(8, std::string(2, '\0')), "the document count 0 is outside 1 to 250"},
      {"document count 251", HeaderChanged(8, std::string("\xFB\x00", 2)), "the document count 251"},
      {"directory past the end", HeaderChanged(10, std::string("\x00\x00\x00\x00\x01\x00\x00\x00", 8)),
       "directory of documents lies outside the file"},
      {"stored bytes past the end",
       Crafted([](std::vector<Format2Record>& r) { PutU32(r[0].StoredSize, 0x7FFFFFFF); }),
       "stored bytes lie outside the file"},
      {"text size larger than it unpacks to",
       Crafted([](std::vector<Format2Record>& r) { PutU32(r[0].TextSize, GetU32(r[0].TextSize) + 1); }),
       "compressed text is damaged"},
      {"text size smaller than it unpacks to",
       Crafted([](std::vector<Format2Record>& r) { PutU32(r[0].TextSize, GetU32(r[0].TextSize) - 1); }),
       "compressed text is damaged"},
      {"compressed bytes cut short",
       Crafted([](std::vector<Format2Record>& r) { PutU32(r[0].StoredSize, GetU32(r[0].StoredSize) - 3); }),
       "compressed text is damaged"},
      {"line count that the text does not bear out",
       Crafted([](std::vector<Format2Record>& r) { PutU32(r[0].LineCount, 31); }), "holds 30 lines where its record says 31"},
      {"more lines than bytes",
       Crafted([](std::vector<Format2Record>& r) { PutU32(r[0].LineCount, 0xFFFFFFFF); }), "more lines than its text"},
      {"text over 1 GiB",
       Crafted([](std::vector<Format2Record>& r) { PutU32(r[0].TextSize, (1u << 30) + 1); }), "larger than 1 GiB"},
      {"an unknown storage", Crafted([](std::vector<Format2Record>& r) { r[0].Storage = 7; }),
       "stored in a way this reader does not know"},
      {"plain storage with a size that is not the text's",
       Crafted([](std::vector<Format2Record>& r) { r[0].Storage = StoredPlain; }), "stored size is not its text size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dev = ScriptedDevice();
    // Taken before the run, so the comparison below shows whether a refused file was left open.
    const int descriptors = OpenDescriptors();
    // The script is empty, so the refusal has to come before the reader waits for a key.
    EXPECT_EQ(Run(c.File, {}), ErrorInvalidFormat);
    EXPECT_NE(ErrorReport.find(c.Expect), std::string::npos) << ErrorReport;
    EXPECT_EQ(HeapInUse, 0u);
    EXPECT_EQ(OpenDescriptors(), descriptors);
  }
}

TEST_F(Format2Run, ADamagedDocumentInACatalogueIsRefusedWhenItIsOpened) {
  // Only the second record is wrong: it says 5 lines where the text has 30. The menu and the first
  // document must work as usual, and the error comes with the last Enter.
  const std::string file = Crafted([](std::vector<Format2Record>& r) { PutU32(r[1].LineCount, 5); }, 2);
  EXPECT_EQ(Run(file, {Key(KeyEnter), Key('q'), Key(KeyDown), Key(KeyEnter)}), ErrorInvalidFormat);
  EXPECT_EQ(Position(dev.Shown.at(1)), "1/30");
  EXPECT_NE(ErrorReport.find("record says 5"), std::string::npos) << ErrorReport;
  EXPECT_EQ(HeapInUse, 0u);
}

}  // namespace
