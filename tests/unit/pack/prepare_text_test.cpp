// std::string preparation: decoding, line ends, tabs, form feeds, control characters, conversion to
// code page 437 and wrapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pack/input_decode.h"
#include "pack/prepare_text.h"

namespace {

using Lines = std::vector<std::string>;

struct Prepared {
  std::vector<std::string> Lines;
  std::vector<std::string> Warnings;
};

// Runs the two steps in order: the bytes are decoded under the given encoding, then the decoded
// characters are laid out into lines. PrepareText returns the lines and puts its complaints in
// p.Warnings, each starting with the name in.txt that is passed here. Tests that leave out width
// and tab get 80 columns and stops at every eighth.
Prepared Prepare(const std::string& bytes, InputEncoding encoding = InputEncoding::Utf8, int width = 80, int tab = 8) {
  Prepared p;
  PrepareOptions options;
  options.Width = width;
  options.TabSize = tab;
  p.Lines = PrepareText(DecodeInput(bytes, encoding), options, "in.txt", p.Warnings);
  return p;
}

struct LayoutCase {
  const char* Name;
  std::string Input;
  Lines Expected;
};

TEST(PrepareTextTest, LineEndsTabsAndFormFeeds) {
  const LayoutCase cases[] = {
      {"empty input", "", {}},
      {"no final line end", "abc", {"abc"}},
      {"a final line end opens no line", "abc\n", {"abc"}},
      {"an empty last line", "abc\n\n", {"abc", ""}},
      {"only a line end", "\n", {""}},
      {"CR LF, CR and LF", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"CR CR is two line ends", "a\r\rb", {"a", "", "b"}},
      {"Unicode line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", {"a", "b"}},
      {"tab to the next stop", "a\tb", {"a       b"}},
      {"tab at a stop moves a whole stop", "abcdefgh\tx", {"abcdefgh        x"}},
      {"tabs count the columns before them", "\tx\ty", {"        x       y"}},
      {"form feed ends a line", "a\fb", {"a", "b"}},
      {"form feed with its line end ends one line", "a\f\nb\f\r\nc", {"a", "b", "c"}},
      {"form feed alone on its line", "a\n\f\nb", {"a", "", "b"}},
      {"form feed at the start of a line", "a\n\fb", {"a", "", "b"}},
      {"byte order mark dropped", "\xEF\xBB\xBFtext", {"text"}},
      {"DOS end-of-file mark dropped", "a\r\n\x1A", {"a"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Prepared p = Prepare(c.Input);
    EXPECT_EQ(p.Lines, c.Expected);
    // No layout step may warn. That matters for the byte order mark and the final 0x1A, which are
    // dropped in silence, while other control characters become a question mark with a warning.
    EXPECT_TRUE(p.Warnings.empty());
  }
}

// With stops every 4 columns, "ab" fills columns 0 and 1, so the first tab adds two spaces to
// reach column 4. After "c" the next tab adds three to reach column 8. A tab size of 1 makes every
// column a stop, so each tab becomes one space.
TEST(PrepareTextTest, TabSizeIsTheAuthorsChoice) {
  EXPECT_EQ(Prepare("ab\tc\td", InputEncoding::Utf8, 80, 4).Lines, (Lines{"ab  c   d"}));
  EXPECT_EQ(Prepare("\t\tx", InputEncoding::Utf8, 80, 1).Lines, (Lines{"  x"}));
}

struct ConvertCase {
  const char* Name;
  std::string Input;
  std::string Expected;  // code page 437
};

TEST(PrepareTextTest, UnicodeBecomesCodePage437ExactlyOrByAStandIn) {
  // Several literals are split, as in "\xA0" "b", because a hex escape takes in every hex digit
  // that follows. Joined, the b would be read as part of the escape and not as a letter.
  const ConvertCase cases[] = {
      {"Latin letters the code page holds", "caf\xC3\xA9 \xC3\xB1 \xC3\x85", "caf\x82 \xA4 \x8F"},
      {"box drawing and shades", "\xE2\x95\x94\xE2\x95\x90\xE2\x96\x91", "\xC9\xCD\xB0"},
      {"the PC's graphic symbols below 0x20", "\xE2\x98\xBA\xE2\x86\x91\xE2\x86\x93\xE2\x8C\x82", "\x01\x18\x19\x7F"},
      {"no-break space", "a\xC2\xA0" "b", "a\xFF" "b"},
      {"curly quotes", "\xE2\x80\x9Cit\xE2\x80\x99s\xE2\x80\x9D", "\"it's\""},
      {"dashes and minus", "a\xE2\x80\x93" "b\xE2\x80\x94" "c\xE2\x88\x92" "d", "a-b-c-d"},
      {"ellipsis", "wait\xE2\x80\xA6", "wait..."},
      {"letters with marks the code page lacks", "\xC3\x80\xC5\x81\xC3\xB8\xC5\x92", "ALoOE"},
      {"a sign held under another code point", "\xCE\xBC" "s \xCE\xB2", "\xE6s \xE1"},
      {"zero-width and combining characters are left out", "a\xE2\x80\x8B" "b\xCC\x81", "ab"},
      {"full-width letters", "\xEF\xBC\xA1\xEF\xBD\x82", "Ab"},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Prepared p = Prepare(c.Input);
    EXPECT_EQ(p.Lines, (Lines{c.Expected}));
    // The message after << is evaluated only when the check fails, and then there is at least one
    // warning, so reading the first one is in range.
    EXPECT_TRUE(p.Warnings.empty()) << p.Warnings[0];
  }
}

struct ReplaceCase {
  const char* Name;
  std::string Input;
  std::string Expected;
  std::string Warning;  // the whole warning
};

// Malformed input gives one question mark for each bad byte: the overlong form gives two and the
// surrogate three, while the bracket after a cut-off sequence survives as itself. However many
// characters were replaced, a line gets one warning, which names each kind once, so the repeated
// U+1F600 in the last case is listed a single time.
TEST(PrepareTextTest, WhatCannotBeStoredBecomesAQuestionMarkWithAWarning) {
  const ReplaceCase cases[] = {
      {"no form and no transliteration", "x\n\xF0\x9F\x98\x80!", "?!",
       "in.txt:2: U+1F600 (no code page 437 form) written as \"?\""},
      {"a snowman is a snowman in every script", "\xE2\x98\x83", "?",
       "in.txt:1: U+2603 (no code page 437 form) written as \"?\""},
      {"the private use area, which the transliteration drops", "a\xEE\x80\x80", "a?",
       "in.txt:1: U+E000 (no code page 437 form) written as \"?\""},
      {"control character", "a\x07" "b", "a?b", "in.txt:1: control character U+0007 written as \"?\""},
      {"delete", "\x7F", "?", "in.txt:1: control character U+007F written as \"?\""},
      {"truncated sequence", "a\xC3(", "a?(", "in.txt:1: malformed UTF-8 written as \"?\""},
      {"overlong form", "\xC0\xAF", "??", "in.txt:1: malformed UTF-8 written as \"?\""},
      {"surrogate", "\xED\xA0\x80", "???", "in.txt:1: malformed UTF-8 written as \"?\""},
      {"several kinds on one line", "\x01\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "???",
       "in.txt:1: control character U+0001, U+1F600 (no code page 437 form) written as \"?\""},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const Prepared p = Prepare(c.Input);
    // The bad character is on the last line in every case. Only the first case has a line before
    // it, which shows that the warning counts lines.
    EXPECT_EQ(p.Lines.back(), c.Expected);
    // This must stop the case on failure, since the next check reads the first element.
    ASSERT_EQ(p.Warnings.size(), 1u);
    EXPECT_EQ(p.Warnings[0], c.Warning);
  }
}

TEST(PrepareTextTest, WarningsNameTheSourceLineAsAnEditorCountsIt) {
  // A form feed alone ends a line of the document but not of the file.
  const Prepared p = Prepare("a\fb\x07\r\n\n\xF0\x9F\x98\x80");
  EXPECT_EQ(p.Lines, (Lines{"a", "b?", "", "?"}));
  ASSERT_EQ(p.Warnings.size(), 2u);
  EXPECT_EQ(p.Warnings[0].substr(0, 9), "in.txt:1:");
  EXPECT_EQ(p.Warnings[1].substr(0, 9), "in.txt:3:");
}

TEST(PrepareTextTest, AfterTwentyLinesTheRestAreCounted) {
  std::string input;
  for (int i = 0; i < 25; ++i) input += "bad \x07\n";
  const Prepared p = Prepare(input);
  // Of 25 bad lines the first 20 get a warning each, and one closing entry counts the other 5. The
  // index 19 and the 5 below hold only while MaxWarnedLines is 20, so they must change along with
  // it.
  ASSERT_EQ(p.Warnings.size(), size_t(MaxWarnedLines) + 1);
  EXPECT_EQ(p.Warnings[19].substr(0, 10), "in.txt:20:");
  EXPECT_EQ(p.Warnings.back(), "in.txt: 5 more lines with characters written as \"?\"");
}

// In strict Latin-1 the bytes 0x93, 0x94 and 0x96 are control characters. Here they are read as
// the Windows-1252 curly quotes and en dash, which then become a plain quote and a hyphen. Byte
// 0xC0 is an A with a grave accent, which code page 437 lacks, so the bare letter is written.
TEST(PrepareTextTest, Latin1ReadsWindows1252PunctuationToo) {
  const Prepared p = Prepare("caf\xE9 \x93q\x94 \x96 \xC0", InputEncoding::Latin1);
  EXPECT_EQ(p.Lines, (Lines{"caf\x82 \"q\" - A"}));
  EXPECT_TRUE(p.Warnings.empty());
}

TEST(PrepareTextTest, CodePage437KeepsEveryByteButTheLayoutOnesAndTheEndOfLine) {
  std::string input;
  for (int b = 0; b < 256; ++b) input.push_back(static_cast<char>(b));
  const Prepared p = Prepare(input, InputEncoding::Cp437, 81);
  // 0x09 is a tab (to column 16), 0x0A a line end, 0x0C a form feed with the line end
  // 0x0D behind it, and 0xEA is replaced. The third line wraps at its one space, 0x20, and
  // then inside the word that is the rest.
  std::string rest;
  // The bytes up to 0x0D are used up by the first two lines, so the third starts at 0x0E and holds
  // 242 characters. It keeps 0x1A, which is not at the end of the input here.
  for (int b = 0x0E; b < 256; ++b) rest.push_back(static_cast<char>(b == 0xEA ? '?' : b));
  const size_t space = 0x20 - 0x0E;
  // The length 9 is given because the literal starts with a zero byte, at which a plain C string
  // would end. Nine characters and seven spaces reach column 16, where the tab leads.
  const Lines expected = {std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08", 9) + std::string(7, ' '),
                          "\x0B",
                          rest.substr(0, space),
                          rest.substr(space + 1, 81),
                          rest.substr(space + 82, 81),
                          rest.substr(space + 163)};
  EXPECT_EQ(p.Lines, expected);
  ASSERT_EQ(p.Warnings.size(), 1u);
  EXPECT_EQ(p.Warnings[0], "in.txt:3: byte 0xEA (the reader's end-of-line code) written as \"?\"");
}

struct WrapCase {
  const char* Name;
  std::string Line;
  int Width;
  Lines Expected;
};

// In "ab cdefghijklmnop" at width 10 the break falls after "ab", and the 14-letter word left over
// is cut into 10 and 4. Leading spaces don't count as a break, since breaking there would leave an
// empty line: six spaces and four letters fill the first ten columns. Byte 0xFF is the no-break
// space, so the line is cut inside the word and not at it.
TEST(WrapLineTest, BreaksAtTheLastSpaceThatFitsOrInsideAWordTooLong) {
  const WrapCase cases[] = {
      {"short enough", "aaaa bbbb", 10, {"aaaa bbbb"}},
      {"exactly the width", "aaaaaaaaaa", 10, {"aaaaaaaaaa"}},
      {"at a word boundary", "aaaa bbbb cccc", 10, {"aaaa bbbb", "cccc"}},
      {"a space right at the width", "aaaaaaaaaa bbb", 10, {"aaaaaaaaaa", "bbb"}},
      {"spaces at the break are dropped", "aaaa      bbbbbbbb", 10, {"aaaa", "bbbbbbbb"}},
      {"a word longer than the width", "abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "klmnopqrst", "uvwxy"}},
      {"long word after a short one", "ab cdefghijklmnop", 10, {"ab", "cdefghijkl", "mnop"}},
      {"indentation alone is no break", "      abcdefghijkl", 10, {"      abcd", "efghijkl"}},
      {"trailing spaces past the width", "abc" + std::string(20, ' '), 10, {"abc"}},
      {"no-break space holds", "aaaa\xFF" "bbbbbb", 10, {"aaaa\xFF" "bbbbb", "b"}},
      {"81 characters at 80", std::string(81, 'x'), 80, {std::string(80, 'x'), "x"}},
      {"81 characters at 81", std::string(81, 'x'), 81, {std::string(81, 'x')}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WrapLine(c.Line, c.Width), c.Expected);
  }
}

TEST(WrapLineTest, A200CharacterParagraphFillsLinesUpToTheWidth) {
  std::string line;
  // Builds words of 1 to 9 letters with single spaces between them and stops at 205 characters. No
  // word is longer than the width, so every break falls at a space, and joining the pieces with
  // one space each must give the line back.
  for (int i = 0; line.size() < 200; ++i) line += (i ? " " : "") + std::string(1 + i % 9, static_cast<char>('a' + i % 26));
  const Lines wrapped = WrapLine(line, 80);
  ASSERT_GE(wrapped.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < wrapped.size(); ++i) {
    EXPECT_LE(wrapped[i].size(), 80u);
    EXPECT_NE(wrapped[i].front(), ' ');
    EXPECT_NE(wrapped[i].back(), ' ');
    // The next line's first word did not fit on this one.
    if (i + 1 < wrapped.size()) {
      // When the next line is a single word, find returns npos, and min turns that into the length
      // of the line.
      const size_t nextWord = std::min(wrapped[i + 1].find(' '), wrapped[i + 1].size());
      // The 1 is the space that would have stood between the two. A sum of 80 or less would mean
      // that the line was broken too early.
      EXPECT_GT(wrapped[i].size() + 1 + nextWord, 80u);
    }
    joined += (i ? " " : "") + wrapped[i];
  }
  EXPECT_EQ(joined, line);
}

}  // namespace
