// A whole Markdown file, the project's README, through folio build and the reader: the title
// from its first heading, headings set over their rules, tables in box characters, and no
// Markdown marks left on the screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/pty_harness.h"
#include "tests/e2e/packed_reader.h"
#include "tests/support/temp_dir.h"

namespace {

// A row's text without the spaces that fill it out to column 80.
std::string Trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

// How many times c stands at the start of the row, in a row.
size_t RunOf(const PtyProgram& p, int row, char32_t c) {
  size_t n = 0;
  while (n < 80 && p.Cell(static_cast<int>(n) + 1, row).Char == c) ++n;
  return n;
}

TEST(MarkdownEndToEnd, TheReadmeReadsAsASetDocument) {
  TempDir dir;
  const std::string readme = dir.Write("README.md", [] {
    std::string text;
    FILE* f = std::fopen(FOLIO_SOURCE_DIR "/README.md", "rb");
    if (!f) return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
  }(), 0644);
  const std::string file = PackWithFolio(dir, {readme});
  ASSERT_FALSE(file.empty());

  PtyProgram p;
  ASSERT_TRUE(p.Start(file));
  // "# folio" in capitals over a double rule as long as the heading.
  ASSERT_TRUE(p.WaitForRowText(1, "FOLIO"));
  EXPECT_EQ(Trimmed(p.RowText(1)), "FOLIO");
  EXPECT_EQ(RunOf(p, 2, U'\u2550'), 5u);
  EXPECT_EQ(Trimmed(p.RowText(3)), "");
  for (int row = 1; row <= 24; ++row) {
    const std::string text = p.RowText(row);
    EXPECT_EQ(text.find("](", 0), std::string::npos) << text;
    EXPECT_EQ(text.find("**"), std::string::npos) << text;
    EXPECT_EQ(text.find("```"), std::string::npos) << text;
  }

  // The section on damaged files: its heading over a single rule, its table drawn in box
  // characters further down the same screen.
  p.Send("f");
  ASSERT_TRUE(p.WaitForRowText(25, "Find : "));
  p.Send("damaged and hostile files");
  p.SendKey(TermKey::Enter);
  ASSERT_TRUE(p.WaitUntil([&] { return Trimmed(p.RowText(1)) == "Damaged and hostile files"; }, "the heading on top"));
  EXPECT_EQ(RunOf(p, 2, U'\u2500'), std::string("Damaged and hostile files").size());
  int top = 0;
  for (int row = 3; row <= 24 && !top; ++row)
    if (p.Cell(1, row).Char == U'\u250C') top = row;
  ASSERT_NE(top, 0) << p.ScreenText();
  EXPECT_EQ(p.Cell(80, top).Char, U'\u2510');  // the table fills the width
  EXPECT_EQ(p.Cell(1, top + 1).Char, U'\u2502');
  EXPECT_EQ(p.Cell(1, top + 2).Char, U'\u251C');
  p.Send("q");
  EXPECT_EQ(p.WaitExit(), 0);
}

}  // namespace
