// Markdown rendering: small inputs and the exact text they give on the screen, shown here as
// UTF-8 (each code page 437 byte as its glyph) with the lines joined by "\n".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pack/markdown.h"
#include "text/utf8.h"

namespace {

struct Rendered {
  std::string Text;  // UTF-8, lines joined by "\n"
  // Also converted to UTF-8; it keeps the letters' case even where the heading in Text is set in
  // capitals.
  std::string FirstHeading;
  std::vector<std::string> Warnings;
};

// Renders UTF-8 Markdown with the default options apart from the width. Every test that goes
// through here also has its lines checked against that width.
Rendered Render(const std::string& markdown, int width = 40) {
  PrepareOptions options;
  options.Width = width;
  MarkdownDocument document;
  Rendered r;
  std::string error;
  EXPECT_TRUE(RenderMarkdown(markdown, InputEncoding::Utf8, options, "in.md", document, r.Warnings, error)) << error;
  for (size_t i = 0; i < document.Lines.size(); ++i) {
    // Measured before the conversion, while each character is still one byte of code page 437 and
    // the size equals the number of columns. In UTF-8 a box character alone would count as three.
    EXPECT_LE(document.Lines[i].size(), size_t(width)) << document.Lines[i];
    // The newline goes before each line but the first, so the text ends without one and the
    // expected strings don't need it.
    r.Text += (i ? "\n" : "") + Utf8FromCp437(document.Lines[i]);
  }
  r.FirstHeading = Utf8FromCp437(document.FirstHeading);
  return r;
}

// One input and the exact text expected from it. Width comes last and has a default, so only the
// rows that depend on wrapping or fitting need to give it.
struct MarkdownCase {
  const char* Name;
  std::string Input;
  std::string Expected;
  int Width = 40;
};

TEST(MarkdownTest, BlocksAreLaidOutForTheScreen) {
  // In the numbered list at width 20, "3. alpha beta gamma" takes 19 columns, so "delta" moves
  // down and is indented by three, the width of "3. ". In the code block, "make" ends at column 4
  // of the code and the tab fills up to 8, giving four spaces; counted from the screen's edge,
  // after the indent of four, it would give eight.
  const MarkdownCase cases[] = {
      {"a level-1 heading in capitals over a double rule", "# Getting started\n\nText.",
       "GETTING STARTED\n═══════════════\n\nText."},
      {"a level-2 heading over a single rule", "Intro\n\n## Part two\ntext", "Intro\n\nPart two\n────────\n\ntext"},
      {"lower headings are set apart only", "### Small\ntext", "Small\n\ntext"},
      {"accented capitals where the code page has them, plain ones where not", "# caf\xC3\xA9 \xC3\xA0 \xC3\xB1",
       "CAF\xC3\x89 A \xC3\x91\n════════"},
      {"paragraphs wrapped at the width, one blank line between", "one two three four five six\n\nseven",
       "one two three four\nfive six\n\nseven", 20},
      {"soft breaks join lines, hard breaks keep them", "a\nb  \nc\\\nd", "a b\nc\nd"},
      {"emphasis and code lose their marks", "*a* **b** `c` _d_ ***e***", "a b c d e"},
      {"struck text keeps its tildes", "~~old~~ new", "~~old~~ new"},
      {"a tight list with a nested one", "- one\n- two\n  - inner\n- three", "• one\n• two\n  • inner\n• three"},
      {"numbers from the list's start, hanging indents", "3. alpha beta gamma delta\n4. b",
       "3. alpha beta gamma\n   delta\n4. b", 20},
      {"a loose list keeps its blank lines", "- a\n\n- b\n\nafter", "• a\n\n• b\n\nafter"},
      {"an empty item still shows its bullet", "- \n- b", "•\n• b"},
      {"a block quote with its margin", "> quoted text\n>\n> more", "│ quoted text\n│\n│ more"},
      {"a quote inside a list item", "- item\n\n  > said", "• item\n\n  │ said"},
      // md4c itself turns a tab in the indentation into spaces, at CommonMark's stops of four.
      {"code indented and never wrapped; tabs from the code's own start",
       "```sh\nmake\tall  # every target\n\tinstall\n```", "    make    all  # every target\n        install"},
      {"indented code", "text\n\n    x = 1\n\nmore", "text\n\n    x = 1\n\nmore"},
      {"a thematic break across the width", "a\n\n---\n\nb", "a\n\n──────────\n\nb", 10},
      {"an HTML block as text", "<div>\n<b>hi</b>\n</div>\n\nafter", "<div>\n<b>hi</b>\n</div>\n\nafter"},
      {"character references", "&amp; &lt;&gt; &#233; &#x263A; &mdash; &bogus;", "& <> é ☺ - &bogus;"},
      {"images by their alternative text", "![a cat](cat.png) and ![](x.png)", "[image: a cat] and [image]"},
  };
  for (const MarkdownCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Rendered r = Render(c.Input, c.Width);
    EXPECT_EQ(r.Text, c.Expected);
    // Plain replacements, such as A for a capital à or "-" for the long dash, must not produce a
    // warning.
    EXPECT_TRUE(r.Warnings.empty()) << r.Warnings[0];
  }
}

TEST(MarkdownTest, LinksAreNumberedWithTheirAddressesAtTheEndOfTheSection) {
  const MarkdownCase cases[] = {
      {"the list follows the section", "See [the site](https://example.org) now.\n\n# Next\n\ntext",
       "See the site [1] now.\n\n[1] https://example.org\n\nNEXT\n════\n\ntext"},
      {"an address that is its own text has no number", "Go to <https://x.org> or [https://x.org](https://x.org).",
       "Go to https://x.org or https://x.org."},
      {"an e-mail address", "Write to <me@x.org>.", "Write to me@x.org."},
      {"one address, one number in a section; numbers run on across sections",
       "[a](http://a) [b](http://b) [again](http://a)\n\n## Two\n\n[c](http://c)",
       "a [1] b [2] again [1]\n\n[1] http://a\n[2] http://b\n\nTwo\n───\n\nc [3]\n\n[3] http://c"},
      {"a long address wraps under itself", "[x](http://example.org/a/very/long/path)",
       "x [1]\n\n[1] http://example.org/a/very/\n    long/path", 30},
      {"a linked image", "[![logo](l.png)](http://home)", "[image: logo] [1]\n\n[1] http://home"},
  };
  for (const MarkdownCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Render(c.Input, c.Width).Text, c.Expected);
  }
}

TEST(MarkdownTest, TablesAreDrawnWithBoxCharactersAndFittedToTheWidth) {
  // A table of n columns spends 3n + 1 on borders and padding. At width 28, two columns leave 21
  // for text: "k" keeps its 1 and the other gets 20, just enough for "go to a line number,". At
  // width 32 there are 25 to share between natural widths of 14 and 24, which become 10 and 15. A
  // centred cell with one spare column has it on the right.
  const MarkdownCase cases[] = {
      {"natural widths and the column alignments", "| key | does | n |\n|:---|:---:|--:|\n| F | find | 1 |\n| Esc | leave | 22 |",
       "┌─────┬───────┬────┐\n"
       "│ key │ does  │  n │\n"
       "├─────┼───────┼────┤\n"
       "│ F   │ find  │  1 │\n"
       "│ Esc │ leave │ 22 │\n"
       "└─────┴───────┴────┘"},
      {"a narrow column keeps its width, the wide one wraps its cells",
       "| k | meaning |\n|---|---|\n| G | go to a line number, decimal or hexadecimal |",
       "┌───┬──────────────────────┐\n"
       "│ k │ meaning              │\n"
       "├───┼──────────────────────┤\n"
       "│ G │ go to a line number, │\n"
       "│   │ decimal or           │\n"
       "│   │ hexadecimal          │\n"
       "└───┴──────────────────────┘",
       28},
      {"two wide columns share the width by their natural widths",
       "| aaaa bbbb cccc | dddd eeee ffff gggg hhhh |\n|---|---|\n| x | y |",
       "┌────────────┬─────────────────┐\n"
       "│ aaaa bbbb  │ dddd eeee ffff  │\n"
       "│ cccc       │ gggg hhhh       │\n"
       "├────────────┼─────────────────┤\n"
       "│ x          │ y               │\n"
       "└────────────┴─────────────────┘",
       32},
      {"a table inside a quote", "> | a |\n> |---|\n> | b |", "│ ┌───┐\n│ │ a │\n│ ├───┤\n│ │ b │\n│ └───┘"},
  };
  for (const MarkdownCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Rendered r = Render(c.Input, c.Width);
    EXPECT_EQ(r.Text, c.Expected);
    EXPECT_TRUE(r.Warnings.empty());
  }
}

TEST(MarkdownTest, TheFirstLevelOneHeadingIsTheTitle) {
  // Neither the level-2 heading before it nor the later level-1 heading counts, and the emphasis
  // marks are gone from the title.
  EXPECT_EQ(Render("Intro\n\n## Not this\n\n# The *Manual*\n\n# Later").FirstHeading, "The Manual");
  // Without a level-1 heading the title is empty rather than taken from a lower one.
  EXPECT_EQ(Render("## Only lower headings").FirstHeading, "");
  // Foreign text is transliterated before the heading is set in capitals.
  const Rendered r = Render("# \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  EXPECT_EQ(r.Text, "PRIVET\n══════");
  // The title is transliterated like the text but not set in capitals.
  EXPECT_EQ(r.FirstHeading, "Privet");
  ASSERT_EQ(r.Warnings.size(), 1u);
  EXPECT_NE(r.Warnings[0].find("written in Latin letters"), std::string::npos);
}

TEST(MarkdownTest, WhatDoesNotFitIsCutAndTheAuthorTold) {
  Rendered r = Render("```\nshort\nthis line of code is far too long\nand this one as well, too\n```", 20);
  // The indent of four leaves 16 columns for code. "this line of cod" fills them; the other line
  // is cut just after a space, which isn't kept at the end. The warning counts both but quotes
  // only the first, in its full length.
  EXPECT_EQ(r.Text, "    short\n    this line of cod\n    and this one as");
  ASSERT_EQ(r.Warnings.size(), 1u);
  EXPECT_EQ(r.Warnings[0],
            "in.md: 2 lines of code are longer than the width of 20 and cut there, the first \"this line of code is "
            "far too long\"");

  // An emoji, a control character and a malformed byte each become one "?", and a single warning
  // lists all three in the order of the text.
  r = Render("a \xF0\x9F\x98\x80 b \x01 c \xFF");
  EXPECT_EQ(r.Text, "a ? b ? c ?");
  ASSERT_EQ(r.Warnings.size(), 1u);
  EXPECT_EQ(r.Warnings[0], "in.md: 3 characters written as \"?\" (U+1F600, control character U+0001, malformed UTF-8)");

  // Six columns need 19 columns of frame and text at the least.
  r = Render("|a|b|c|d|e|f|\n|---|---|---|---|---|---|\n|1|2|3|4|5|6|", 18);
  // Render has already checked that the cut table stays within the 18 columns, so only the warning
  // is left to test.
  ASSERT_EQ(r.Warnings.size(), 1u);
  EXPECT_EQ(r.Warnings[0], "in.md: 1 table has too many columns for the width of 18 and is cut there");
}

TEST(MarkdownTest, DeepNestingKeepsRoomForTheText) {
  // Eight quotes and four lists, at two columns for each margin or bullet, would take 24 of the 20
  // columns. The indentation must therefore stop growing early enough to leave room for a whole
  // word on every line.
  const Rendered r = Render("> > > > > > > > - - - - word word word", 20);
  for (const char* line = r.Text.c_str(); *line;) {
    const char* end = std::strchr(line, '\n');
    if (!end) end = line + std::strlen(line);
    EXPECT_NE(std::string(line, end).find("word"), std::string::npos);
    // The last line has no newline after it, so the pointer stays on the terminator, which ends
    // the loop; stepping past it would read beyond the string.
    line = *end ? end + 1 : end;
  }
}

// Calls RenderMarkdown directly because Render fixes the input to UTF-8 and converts the result,
// while here the code page 437 bytes themselves are compared.
TEST(MarkdownTest, OtherEncodingsAreReadToo) {
  PrepareOptions options;
  MarkdownDocument document;
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(RenderMarkdown("# caf\xE9\n\n\xAB x \xBB", InputEncoding::Latin1, options, "in.md", document, warnings, error));
  // Each character moves to its place in code page 437: é becomes the capital at 0x90, and the
  // quotation marks 0xAB and 0xBB become 0xAE and 0xAF. The rule is four bytes 0xCD, one for each
  // letter.
  EXPECT_EQ(document.Lines, (std::vector<std::string>{"CAF\x90", "\xCD\xCD\xCD\xCD", "", "\xAE x \xAF"}));
  ASSERT_TRUE(RenderMarkdown("* \x82t\x82 \x01", InputEncoding::Cp437, options, "in.md", document, warnings, error));
  // In code page 437 input, byte 0x01 is a picture and stays, whereas from UTF-8 it would become
  // "?". The document is the one used above, so the earlier lines must be gone.
  EXPECT_EQ(document.Lines, (std::vector<std::string>{"\x07 \x82t\x82 \x01"}));
  EXPECT_TRUE(warnings.empty());
}

// The extension is recognised in capitals too, but it needs a name in front of it.
TEST(MarkdownTest, MarkdownIsKnownByItsName) {
  EXPECT_TRUE(IsMarkdownName("README.md"));
  EXPECT_TRUE(IsMarkdownName("docs/Guide.MARKDOWN"));
  EXPECT_FALSE(IsMarkdownName("notes.txt"));
  EXPECT_FALSE(IsMarkdownName(".md"));
  EXPECT_FALSE(IsMarkdownName("md"));
}

}  // namespace

namespace {

// The image ends with its text "i j", and k still becomes a link to l. The ordinary link after it
// must get number 2 and its own address, which shows that the unpaired span leaves nothing behind
// to upset later ones.
TEST(MarkdownTest, SpansThatMd4cDoesNotPairUpDoNoHarm) {
  // md4c closes an image here that it opened for a link inside the image's address.
  EXPECT_EQ(Render("![i j](![)[k](l)](m) and [a](http://b)").Text, "[image: i j]k [1] and a [2]\n\n[1] l\n[2] http://b");
}

}  // namespace
