// Printing and saving in the real reader, in a pseudo-terminal: FOLIO_PRINTER names a file
// that collects the print jobs, Alt-D saves into the reader's current directory, and the
// bytes of both are checked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/printed_lines.h"
#include "tests/support/temp_dir.h"

namespace {

class PrintSaveReader : public ::testing::Test {
 protected:
  void SetUp() override {
    home = std::filesystem::current_path();
    // The reader saves relative to the directory it was started in.
    std::filesystem::current_path(dir.Path);
    paper = dir.Path + "/paper";
  }
  void TearDown() override { std::filesystem::current_path(home); }

  // Packs the lines into a reader file (with extra build options) and starts it with the
  // printer set to the paper file.
  void StartReader(const std::string& text, std::vector<std::string> options = {}, const std::string& printer = "") {
    options.push_back(dir.Write("doc.txt", text, 0644));
    const std::string reader = PackWithFolio(dir, options);
    ASSERT_FALSE(reader.empty());
    PtyOptions o;
    o.Env.push_back("FOLIO_PRINTER=" + (printer.empty() ? paper : printer));
    ASSERT_TRUE(p.Start(reader, o));
    ASSERT_TRUE(p.WaitForText("Top="));
  }

  static std::string NumberedText(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "Line " + std::to_string(i) + "\n";
    return text;
  }

  bool WaitForPaper(const std::string& expected, const std::string& what) {
    return p.WaitUntil([&] { return TempDir::Read(paper) == expected; }, what);
  }

  void Quit() {
    p.Send("q");
    EXPECT_EQ(p.WaitExit(), 0) << "the screen at the end:\n" << p.ScreenText();
  }

  TempDir dir;
  std::filesystem::path home;
  std::string paper;
  PtyProgram p;
};

TEST_F(PrintSaveReader, AltPPrintsTheWholeDocumentWithItsFormFeedsAndPAddsTheScreen) {
  StartReader(NumberedText(60));
  p.SendAlt('p');
  const std::string whole = LineBytes(1, 58) + FormFeed + LineBytes(59, 60) + FormFeed;
  ASSERT_TRUE(WaitForPaper(whole, "the whole print on the paper file"));
  // The "Printing.. " window is gone again: row 20 shows its document line.
  ASSERT_TRUE(p.WaitForRowText(20, "Line 20"));
  // Two lines down, then the screen: lines 3 to 26 follow the first job on the same paper.
  p.SendKey(TermKey::Down);
  p.SendKey(TermKey::Down);
  ASSERT_TRUE(p.WaitForRowText(25, "3/60"));
  p.Send("p");
  ASSERT_TRUE(WaitForPaper(whole + LineBytes(3, 26) + FormFeed, "the screen print after it"));
  Quit();
}

TEST_F(PrintSaveReader, APrinterThatCannotBeOpenedIsNotReady) {
  StartReader(NumberedText(30), {}, dir.Path + "/missing/paper");
  p.SendAlt('p');
  ASSERT_TRUE(p.WaitForRowText(19, "Printer not ready"));
  p.Send(" ");
  ASSERT_TRUE(p.WaitForRowText(19, "Line 19"));
  Quit();
  EXPECT_FALSE(std::filesystem::exists(dir.Path + "/missing"));
}

TEST_F(PrintSaveReader, AltDSavesTheDocumentAsUtf8LinesEndedByLf) {
  // The packer stores the text in code page 437 (e-acute is 0x82, u-umlaut 0x81, the sharp
  // s 0xE1); the saved file has it back as the UTF-8 of a Linux text file.
  StartReader("A\n\nBC\ncaf\xc3\xa9 Gr\xc3\xbc\xc3\x9f" "e\n");
  p.SendAlt('d');
  ASSERT_TRUE(p.WaitForRowText(20, "Filename :"));
  p.Send("saved.txt");
  ASSERT_TRUE(p.WaitForRowText(20, "Filename :saved.txt"));
  p.SendKey(TermKey::Enter);
  ASSERT_TRUE(p.WaitUntil([&] { return std::filesystem::exists(dir.Path + "/saved.txt"); }, "the saved file"));
  Quit();
  EXPECT_EQ(TempDir::Read(dir.Path + "/saved.txt"), "A\n\nBC\ncaf\xc3\xa9 Gr\xc3\xbc\xc3\x9f" "e\n");
  // What file(1) makes of it: a text file, not "data".
  const std::string command = "file -b '" + dir.Path + "/saved.txt'";
  std::string kind;
  if (FILE* p = popen(command.c_str(), "r")) {
    char line[256];
    while (fgets(line, sizeof line, p) != nullptr) kind += line;
    pclose(p);
  }
  EXPECT_NE(kind.find("UTF-8 text"), std::string::npos) << kind;
  EXPECT_FALSE(std::filesystem::exists(paper)) << "saving prints nothing";
}

TEST_F(PrintSaveReader, AltDOverAnEarlierFileReplacesItWhole) {
  const std::string earlier = dir.Write("saved.txt", std::string(5000, 'o'), 0640);
  StartReader(NumberedText(3));
  p.SendAlt('d');
  ASSERT_TRUE(p.WaitForRowText(20, "Filename :"));
  p.Send("saved.txt");
  p.SendKey(TermKey::Enter);
  ASSERT_TRUE(p.WaitForText("saved.txt exists. Replace it? (Y/N)")) << p.ScreenText();
  EXPECT_EQ(TempDir::Read(earlier), std::string(5000, 'o')) << "replaced before the answer";
  p.Send("y");
  ASSERT_TRUE(p.WaitUntil([&] { return TempDir::Read(earlier) == "Line 1\nLine 2\nLine 3\n"; }, "the replaced file"));
  ASSERT_TRUE(p.WaitForText("Saved saved.txt")) << p.ScreenText();
  // The notice asks for no key: the next one takes it away and acts (q quits).
  Quit();
  EXPECT_EQ(std::filesystem::status(earlier).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
}

TEST_F(PrintSaveReader, ASaveThatFailsIsToldAndTheReadingGoesOn) {
  std::filesystem::create_directory(dir.Path + "/docs");
  StartReader(NumberedText(30));
  p.SendAlt('d');
  ASSERT_TRUE(p.WaitForRowText(20, "Filename :"));
  p.Send("docs");
  p.SendKey(TermKey::Enter);
  ASSERT_TRUE(p.WaitForText("Cannot save docs: is a directory")) << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitUntil([&] { return !p.ScreenContains("Cannot save"); }, "the message closed"));
  EXPECT_TRUE(p.ScreenContains("Line 1")) << p.ScreenText();
  Quit();
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path + "/docs"));
}

TEST_F(PrintSaveReader, WithPrintingForbiddenTheOutputKeysDoNothing) {
  StartReader(NumberedText(30), {"--no-print"});
  // Every screen on the way counts, not only the last: a window that came and went shows here.
  bool windowShown = false;
  p.OnOutput = [&] { windowShown = windowShown || p.ScreenContains("Filename") || p.ScreenContains("Printing"); };
  p.SendAlt('p');
  p.Send("p");
  p.SendAlt('d');
  // Down is the sentinel (M has no printing commands to show here): once it shows, the
  // output keys have been handled.
  p.SendKey(TermKey::Down);
  ASSERT_TRUE(p.WaitForRowText(25, "Top= 2/30"));
  p.OnOutput = nullptr;
  EXPECT_FALSE(windowShown);
  EXPECT_FALSE(p.ScreenContains("Filename")) << p.ScreenText();
  EXPECT_FALSE(p.ScreenContains("Printing")) << p.ScreenText();
  Quit();
  EXPECT_FALSE(std::filesystem::exists(paper));
}

}  // namespace
