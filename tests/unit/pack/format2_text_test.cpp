// Format 2's text: NFC and the marks left over, no transliteration, and lines laid out by
// display columns, in plain text and in Markdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/compose_text.h"
#include "pack/input_decode.h"
#include "pack/markdown.h"
#include "pack/prepare_text.h"
#include "pack/text_columns.h"
#include "text/utf8.h"

namespace {

using Lines = std::vector<std::string>;

struct Prepared {
  // The vector type is written out here because the member takes the name of the alias Lines;
  // using the alias for its type would change the meaning of that name inside the struct, which
  // C++ doesn't allow.
  std::vector<std::string> Lines;
  std::vector<std::string> Warnings;
};

// Decodes the bytes in the given encoding and lays them out as format 2, collecting the warnings
// in the same result. The name "in.txt" given here is what the expected warnings begin with.
Prepared Prepare(const std::string& bytes, int width = 80, InputEncoding encoding = InputEncoding::Utf8) {
  Prepared p;
  PrepareOptions options;
  options.Width = width;
  options.Format = Format2;
  p.Lines = PrepareText(DecodeInput(bytes, encoding), options, "in.txt", p.Warnings);
  return p;
}

// Appends the whole byte string n times, so a character of several bytes stays in one piece; the
// std::string(n, c) constructor could repeat only a single byte.
std::string Repeat(const std::string& piece, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += piece;
  return out;
}

TEST(Format2TextTest, CombiningMarksAreComposedAndTheLeftoversDroppedWithOneWarning) {
  // e + U+0301 is é; x + U+0301 has no precomposed form; U+20DD (enclosing circle) neither.
  const Prepared p = Prepare("caf" "e\xCC\x81\nplain\nx\xCC\x81 and y\xE2\x83\x9D\n");
  ASSERT_EQ(p.Lines, (Lines{"caf\xC3\xA9", "plain", "x and y"}));
  ASSERT_EQ(p.Warnings.size(), 1u);
  EXPECT_EQ(p.Warnings[0],
            "in.txt: 2 combining marks that compose with no character before them were dropped (U+0301, the first on "
            "line 3)");
  // Decomposed Hangul jamo compose to the syllable.
  EXPECT_EQ(Prepare("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB").Lines, Lines{"\xED\x95\x9C"});  // 한
  // A syllable that arrives already composed passes without a warning.
  EXPECT_TRUE(Prepare("\xED\x95\x9C").Warnings.empty());
}

TEST(Format2TextTest, EveryScriptComesOutAsItWentIn) {
  const Lines scripts = {
      "\xCE\x9E\xCE\xB5\xCF\x83\xCE\xBA\xCE\xB5\xCF\x80\xCE\xAC\xCE\xB6\xCF\x89",  // Ξεσκεπάζω
      "\xD0\xA8\xD0\xB8\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0\xD1\x8F \xD1\x91\xD0\x81",  // Широкая ёЁ
      "\xE7\xA7\x81\xE3\x81\xAF\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",              // 私は日本語
      "\xF0\x9F\x98\x80 \xE2\x9C\x93 \xE2\x9C\x97",                                // 😀 ✓ ✗
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",          // שלום سلام
  };
  std::string input;
  // All the scripts go through as one text, a line each, so the result can be compared with the
  // whole list at once.
  for (const std::string& s : scripts) input += s + "\n";
  const Prepared p = Prepare(input);
  EXPECT_EQ(p.Lines, scripts);
  // The streamed Warnings[0] is evaluated only when the expectation fails, which means the vector
  // isn't empty then.
  EXPECT_TRUE(p.Warnings.empty()) << p.Warnings[0];
}

// The widths are chosen so that counting bytes or characters would give another result. 45 Chinese
// characters are 90 columns, so 40 fit in 80. In the case with the space, 29 * 2 + 1 + 10 * 2 = 79
// columns fit although they are 118 bytes, and the space at the break disappears. The tab after a
// two-column character needs six spaces to reach column 8; counting its three bytes would give
// five.
TEST(Format2TextTest, LinesWrapByDisplayColumns) {
  const std::string han = "\xE4\xB8\xAD";  // 中, two columns
  struct Case {
    const char* Name;
    std::string Input;
    int Width;
    Lines Expected;
  } cases[] = {
      {"Chinese wraps at 40 characters for 80 columns", Repeat(han, 45), 80, {Repeat(han, 40), Repeat(han, 5)}},
      {"a wide character that would end at column 81 goes on", Repeat("a", 79) + han + "b", 80,
       {Repeat("a", 79), han + "b"}},
      {"one that ends at column 80 stays", Repeat("a", 78) + han + "b", 80, {Repeat("a", 78) + han, "b"}},
      {"a break at a space counts columns, not bytes",
       Repeat(han, 29) + " " + Repeat(han, 10) + " xyz", 80, {Repeat(han, 29) + " " + Repeat(han, 10), "xyz"}},
      {"accented letters are one column", Repeat("\xC3\xA9", 80) + "x", 80, {Repeat("\xC3\xA9", 80), "x"}},
      {"tabs go to stops counted in columns", han + "\tx", 80, {han + "      x"}},
      {"a wide character on a line of width 1 stands alone", han + han, 1, {han, han}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const Prepared p = Prepare(c.Input + "\n", c.Width);
    EXPECT_EQ(p.Lines, c.Expected);
    // A two-column character can't be divided, so on a line of width 1 the limit checked is 2.
    for (const std::string& line : p.Lines) EXPECT_LE(Utf8Columns(line), size_t(c.Width) < 2 ? 2u : size_t(c.Width));
  }
}

TEST(Format2TextTest, ControlsAndMalformedBytesBecomeQuestionMarksWithTheirLine) {
  // The literals are split after \x01 and \xFF because a hex escape takes in every hex digit that
  // follows, and b and d are such digits.
  const Prepared p = Prepare("ok\na\x01" "b\nc\xFF" "d\n\xEA\n");
  // 0xEA opens a three-byte UTF-8 character, but a newline can't continue it. The newline still
  // ends the line, and the lone byte becomes one "?".
  EXPECT_EQ(p.Lines, (Lines{"ok", "a?b", "c?d", "?"}));
  ASSERT_EQ(p.Warnings.size(), 3u);
  EXPECT_EQ(p.Warnings[0], "in.txt:2: control character U+0001 written as \"?\"");
  EXPECT_EQ(p.Warnings[1], "in.txt:3: malformed UTF-8 written as \"?\"");
  // Code page 437 input keeps its pictures, and 0xEA is an omega, not an end of line.
  EXPECT_EQ(Prepare("\x01\xEA\xB0\n", 80, InputEncoding::Cp437).Lines, Lines{"\xE2\x98\xBA\xCE\xA9\xE2\x96\x91"});
}

TEST(Format2TextTest, CutsNeverSplitACharacter) {
  const std::string han = "\xE4\xB8\xAD";
  // 39 columns and a wide character make 41, so the character is left out whole and the result is
  // one column short of the limit.
  EXPECT_EQ(CutColumns(Repeat("a", 39) + han, 40, Format2), Repeat("a", 39));
  EXPECT_EQ(CutColumns(Repeat("a", 38) + han + "b", 40, Format2), Repeat("a", 38) + han);
  // A mark stays with its character, and the byte limit counts whole characters.
  EXPECT_EQ(CutColumns("xe\xCC\x81z", 2, Format2), "xe\xCC\x81");
  // Ten characters are only 20 columns, so here the last argument decides: 10 bytes hold three
  // characters of three bytes, and the tenth byte stays unused.
  EXPECT_EQ(CutColumns(Repeat(han, 10), 40, Format2, 10), Repeat(han, 3));
  EXPECT_EQ(CutColumns("abcdef", 4, Format1), "abcd");
}

// Renders Markdown in either format and returns UTF-8 with a newline after every line, so the
// results of both formats can be compared directly. Each line is also checked against the width on
// the way.
std::string RenderText(const std::string& markdown, int format, int width, std::vector<std::string>* warnings = nullptr) {
  PrepareOptions options;
  options.Width = width;
  options.Format = format;
  MarkdownDocument document;
  std::vector<std::string> w;
  std::string error;
  // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so can't be
  // used in a function that returns a string.
  EXPECT_TRUE(RenderMarkdown(markdown, InputEncoding::Utf8, options, "in.md", document, w, error)) << error;
  std::string text;
  for (const std::string& line : document.Lines) {
    EXPECT_LE(TextColumns(line, format), size_t(width)) << line;
    // Format 1 lines are code page 437 bytes and are converted; format 2 lines are UTF-8 already.
    text += (format == Format2 ? line : std::string(Utf8FromCp437(line))) + "\n";
  }
  // The caller's vector is replaced, not added to, so a test can pass the same one to several
  // calls.
  if (warnings) *warnings = w;
  return text;
}

// Where the text is ASCII, format 2 draws the same picture as format 1 in Unicode: any place
// that measured bytes instead of columns would show here, as the pictures are several bytes.
TEST(Format2MarkdownTest, AsciiMarkdownLooksAsInFormat1) {
  // The last table has cells of 60 and 30 letters without a space. With 7 columns of frame and
  // padding they need 97, so at both widths the columns must shrink and the words be broken.
  const std::string inputs[] = {
      "# Title\n\nSome text that runs on long enough to be wrapped at the width of the screen here.\n",
      "## Second\n\n- one\n- two\n  - nested item with words that wrap around the end\n\n1. first\n2. second\n",
      "> a quote\n> > nested quote that is long enough to wrap inside both of its margins\n\n---\n",
      "| a | bb | ccc |\n|:--|:-:|--:|\n| 1 | 2 | 3 |\n| long cell text here | x | y |\n",
      "```\ncode\tline\n  indented\n```\n\n[a link](http://example.org/) and ![alt](i.png)\n",
      "| w | x |\n|---|---|\n| " + std::string(60, 'q') + " | " + std::string(30, 'r') + " |\n",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    for (int width : {40, 80}) EXPECT_EQ(RenderText(input, Format2, width), RenderText(input, Format1, width));
  }
}

// Two wide characters make each table column four columns wide. The border therefore has six
// dashes, four and a space on either side, and the single x is padded with three spaces.
TEST(Format2MarkdownTest, EveryScriptIsKeptAndTablesAlignByColumns) {
  std::vector<std::string> warnings;
  const std::string text = RenderText(
      "# \xCE\xB1\xCE\xB2\n\n| \xE5\x90\x8D\xE5\x89\x8D | x |\n|---|---|\n| a | \xE4\xB8\xAD\xE6\x96\x87 |\n", Format2, 40,
      &warnings);
  EXPECT_EQ(text,
            "\xCE\x91\xCE\x92\n"  // ΑΒ: the level-1 heading in capitals
            "\xE2\x95\x90\xE2\x95\x90\n"
            "\n"
            "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xAC"
            "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x90\n"
            "\xE2\x94\x82 \xE5\x90\x8D\xE5\x89\x8D \xE2\x94\x82 x    \xE2\x94\x82\n"
            "\xE2\x94\x9C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xBC"
            "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xA4\n"
            "\xE2\x94\x82 a    \xE2\x94\x82 \xE4\xB8\xAD\xE6\x96\x87 \xE2\x94\x82\n"
            "\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\xB4"
            "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x98\n");
  EXPECT_TRUE(warnings.empty());
  // Marks are composed before md4c reads the text, and the ones left over named once.
  EXPECT_EQ(RenderText("Cafe\xCC\x81 x\xCC\x81\n", Format2, 40, &warnings), "Caf\xC3\xA9 x\n");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("1 combining mark that composes"), std::string::npos) << warnings[0];
}

}  // namespace
