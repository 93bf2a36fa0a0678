// Find and find next: the search itself on a viewer state, then through the key loop with
// the prompt, the highlight and the next-hit rule read off the grid.
#include <string>
#include <vector>

#include "tests/unit/viewer/find_help_document.h"

namespace find_help {
namespace {

using FindSearch = FindHelpViewer;

// One row of the search table below. The lines are laid over a fresh 20-line document, Search and
// SearchLine go into the state, and the last three fields say what SearchText must leave there.
// Rows with HitLine 0 carry Column 0 and an empty Match.
struct SearchCase {
  const char* Name;
  std::vector<std::pair<int, std::string>> Lines;  // on top of 20 lines "Line n"
  std::string Search;
  // May lie outside the document on either side: -7 and 21 are both tried against 20 lines.
  int32_t SearchLine;
  int32_t HitLine;  // 0: nothing found
  // Counted from 1, so 0 is free to mean no match; the largest value in the table is 81, the last
  // character a line can hold.
  int16_t Column;
  // The text as it is spelled in the line, not as typed: "cab" in "abcABCabc" is first met at
  // column 3, where the line reads "cAB".
  std::string Match;
};

// Calls SearchText directly, without keys or a screen, so the values checked are those the search
// itself leaves, before the viewer limits the top line to the last full page.
TEST_F(FindSearch, FindsTheFirstLineFromSearchLineWhateverTheCaseOfAToZ) {
  const std::string long81(81, 'x');
  // The rows on bytes outside a to z guard the limits of case folding. '{' (0x7B) and '[' (0x5B)
  // differ by 0x20 just as 'a' and 'A' do, so a fold that shifted every byte from 'a' upwards
  // would wrongly match "[\]^" with "{|}~".
  const SearchCase cases[] = {
      {"small letters find a capital", {{4, "The Quick brown fox"}}, "quick", 1, 4, 5, "Quick"},
      {"capitals find small letters", {{4, "the quick brown fox"}}, "QUICK", 1, 4, 5, "quick"},
      {"mixed case both ways", {{4, "ThE qUiCk"}}, "tHe QuIcK", 1, 4, 1, "ThE qUiCk"},
      {"the leftmost occurrence", {{4, "abcABCabc"}}, "cab", 1, 4, 3, "cAB"},
      {"digits and signs compared as they are", {{6, "costs $12.50!"}}, "$12.5", 1, 6, 7, "$12.5"},
      {"a search line below 1 starts at line 1", {{1, "needle"}}, "needle", -7, 1, 1, "needle"},
      {"lines before the search line are passed over", {{3, "pin"}, {9, "a pin"}}, "pin", 4, 9, 3, "pin"},
      {"the search line itself is tried", {{3, "pin"}, {9, "a pin"}}, "pin", 3, 3, 1, "pin"},
      {"the last line is tried", {{20, "end pin"}}, "pin", 20, 20, 5, "pin"},
      {"a search line past the end finds nothing", {{20, "pin"}}, "pin", 21, 0, 0, ""},
      {"an empty search text occurs nowhere", {}, "", 1, 0, 0, ""},
      {"not in the document", {}, "needle", 1, 0, 0, ""},
      {"the whole 81-character line", {{5, long81}}, long81, 1, 5, 1, long81},
      {"longer than any line", {{5, long81}}, long81 + "x", 1, 0, 0, ""},
      {"a match at column 81", {{5, std::string(80, '.') + "Z"}}, "z", 1, 5, 81, "Z"},
      // Code page 437: 0x82 is a small e acute, 0x90 its capital; only a to z are folded.
      {"an accented small letter does not find its capital", {{5, "CAF\x90"}}, "caf\x82", 1, 0, 0, ""},
      {"the same accented letter is found", {{5, "CAF\x90"}}, "caf\x90", 1, 5, 1, "CAF\x90"},
      {"no folding of bytes past z", {{5, "{|}~"}}, "[\\]^", 1, 0, 0, ""},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(LinesWith(20, c.Lines));
    ViewerState state;
    state.TopLine = 2;
    state.SearchLine = c.SearchLine;
    state.SearchString = c.Search;
    SearchText(state);
    // A miss must leave the top line and the search line as they were, even when the search line
    // is past the end; a hit sets both to the line found.
    if (c.HitLine == 0) {
      EXPECT_EQ(state.TopLine, 2);
      EXPECT_EQ(state.SearchLine, c.SearchLine);
      EXPECT_EQ(state.MatchColumn, 0);
      EXPECT_EQ(state.MatchText, "");
    } else {
      EXPECT_EQ(state.TopLine, c.HitLine);
      EXPECT_EQ(state.SearchLine, c.HitLine);
      EXPECT_EQ(state.MatchColumn, c.Column);
      EXPECT_EQ(state.MatchText, c.Match);
    }
    EXPECT_EQ(state.SearchString, c.Search) << "the search text is not changed";
  }
}

TEST_F(FindSearch, AnEmptyDocumentFindsNothing) {
  Load({});
  ViewerState state;
  state.SearchLine = 1;
  state.SearchString = "a";
  SearchText(state);
  EXPECT_EQ(state.MatchColumn, 0);
  EXPECT_EQ(state.TopLine, 1);
}

using FindOnGrid = FindHelpViewer;

TEST_F(FindOnGrid, SmallLetterSearchBringsTheHitLineToTheTopWithTheWordHighlightedAsWritten) {
  Load(LinesWith(100, {{40, "The Quick brown fox"}}));
  Then(KeyThenLine('f', "quick"));
  const size_t afterFind = Mark();
  Then(Key('q'));
  View();

  const ScreenGrid& s = Shown(afterFind);
  EXPECT_EQ(RowText(1, s), PadRight("The Quick brown fox", 80, ' '));
  EXPECT_EQ(RowText(2, s), PadRight("Line 41", 80, ' '));
  EXPECT_EQ(RowText(25, s).substr(6, 6), "40/100");
  // Each cell of the row is checked, so a highlight one column too wide or too narrow fails: "The
  // " fills columns 1 to 4 and "Quick" columns 5 to 9.
  for (int col = 1; col <= 80; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(s.Cells[0][col - 1].Attr, col >= 5 && col <= 9 ? MatchColours : TextColours);
  }
  EXPECT_EQ(RowAttr(2, 1, 80, s), TextColours);
  EXPECT_FALSE(s.Cursor.Visible);
}

// "Find : " takes seven columns, so typing starts at column 8 and two letters leave the cursor at
// column 10. The text "ab" occurs in no "Line n", which makes Enter close the prompt without
// moving the page.
TEST_F(FindOnGrid, ThePromptOpensOnTheStatusRowAndEchoesFromColumn8InTheStatusColours) {
  Load(LinesWith(100, {}));
  Then(Key('F'));
  const size_t promptOpen = Mark();
  Then(Typed("ab"));
  const size_t typedTwo = Mark();
  Then(Key(KeyEnter));
  const size_t closed = Mark();
  Then(Key('q'));
  View();

  ExpectPromptOpen(promptOpen, "Find : ", 40);

  const ScreenGrid& typed = Shown(typedTwo);
  EXPECT_EQ(RowText(25, typed).substr(0, 11), "Find : ab  ");
  EXPECT_EQ(RowAttr(25, 8, 9, typed), StatusColours);
  EXPECT_EQ(typed.Cursor.Col, 10);

  // Nothing found: the same page, the status line back.
  EXPECT_EQ(GridText(Shown(closed)), GridText(Shown(0)));
}

TEST_F(FindOnGrid, NextSkipsASecondHitInTheSameLineAndFindsTheNextLine) {
  Load(LinesWith(60, {{3, "apple and Apple"}, {9, "an APPLE tree"}}));
  Then(KeyThenLine('f', "apple"));
  const size_t afterFind = Mark();
  Then(Key('n'));
  const size_t afterNext = Mark();
  Then(Key('q'));
  View();

  const ScreenGrid& first = Shown(afterFind);
  EXPECT_EQ(RowText(1, first).substr(0, 15), "apple and Apple");
  EXPECT_EQ(RowAttr(1, 1, 5, first), MatchColours);
  EXPECT_EQ(RowAttr(1, 6, 80, first), TextColours) << "only the first hit in the line is shown";

  const ScreenGrid& next = Shown(afterNext);
  EXPECT_EQ(RowText(1, next).substr(0, 13), "an APPLE tree");
  EXPECT_EQ(RowText(25, next).substr(6, 5), "9/60 ");
  EXPECT_EQ(RowAttr(1, 1, 3, next), TextColours);
  EXPECT_EQ(RowText(1, next).substr(3, 5), "APPLE");
  EXPECT_EQ(RowAttr(1, 4, 8, next), MatchColours);
  EXPECT_EQ(RowAttr(1, 9, 80, next), TextColours);
}

TEST_F(FindOnGrid, AHitOnTheLastPageIsHighlightedOnItsRowThenNextFailsThenFindsItAgain) {
  Load(LinesWith(790, {{780, "Line 780 target"}}));
  Then(KeyThenLine('f', "TARGET"));
  const size_t afterFind = Mark();
  Then(Key('n'));
  const size_t afterFirstNext = Mark();
  Then(Key('n'));
  const size_t afterSecondNext = Mark();
  Then(Key('q'));
  View();

  auto expectLastPage = [&](const ScreenGrid& s, bool highlighted) {
    EXPECT_EQ(RowText(1, s), PadRight("Line 767", 80, ' '));
    EXPECT_EQ(RowText(14, s), PadRight("Line 780 target", 80, ' '));
    EXPECT_EQ(RowText(25, s).substr(6, 7), "767/790");
    for (int row = 1; row <= 24; ++row) {
      SCOPED_TRACE(row);
      if (row == 14 && highlighted) {
        EXPECT_EQ(RowAttr(14, 1, 9, s), TextColours);
        EXPECT_EQ(RowAttr(14, 10, 15, s), MatchColours);
        EXPECT_EQ(RowAttr(14, 16, 80, s), TextColours);
      } else {
        EXPECT_EQ(RowAttr(row, 1, 80, s), TextColours);
      }
    }
  };
  {
    SCOPED_TRACE("after the find");
    expectLastPage(Shown(afterFind), true);
  }
  {
    SCOPED_TRACE("the next search starts past line 780 and finds nothing");
    expectLastPage(Shown(afterFirstNext), false);
  }
  {
    SCOPED_TRACE("the one after starts at line 768 and finds line 780 again");
    expectLastPage(Shown(afterSecondNext), true);
  }
}

// With no search text to repeat, 'n' acts like 'f' and asks for one. The typed "word" must
// therefore go to a prompt, not to the key loop.
TEST_F(FindOnGrid, AnEmptySearchTextFindsNothingAndTheNextNOpensThePrompt) {
  Load(LinesWith(50, {{5, "a Word here"}}));
  Then(KeyThenLine('f', ""));
  const size_t afterEmptyFind = Mark();
  Then(Key('n'));
  const size_t promptAgain = Mark();
  Then(Typed("word"));
  Then(Key(KeyEnter));
  const size_t afterWord = Mark();
  Then(Key('q'));
  View();

  EXPECT_EQ(GridText(Shown(afterEmptyFind)), GridText(Shown(0))) << "the page is drawn again as it was";
  // The eighth character is the first entry column; a blank there shows that the prompt opens
  // empty.
  EXPECT_EQ(RowText(25, Shown(promptAgain)).substr(0, 8), "Find :  ");
  const ScreenGrid& s = Shown(afterWord);
  EXPECT_EQ(RowText(1, s).substr(0, 11), "a Word here");
  EXPECT_EQ(RowAttr(1, 3, 6, s), MatchColours);
}

TEST_F(FindOnGrid, AnAccentedSmallLetterDoesNotFindItsCapital) {
  // 0x82 is e acute, 0x90 E acute in code page 437.
  Load(LinesWith(100, {{5, "CAF\x90 au lait"}, {30, "un caf\x82"}}));
  Then(Key('f'));
  Then({TypedChar('C'), TypedChar('a'), TypedChar('F'), TypedChar(0x82), Key(KeyEnter)});
  const size_t afterFind = Mark();
  Then(Key('q'));
  View();

  const ScreenGrid& s = Shown(afterFind);
  EXPECT_EQ(RowText(1, s).substr(0, 9), "un caf\x82  ") << "line 30, not line 5";
  EXPECT_EQ(RowAttr(1, 4, 7, s), MatchColours);
  EXPECT_EQ(RowText(1, s).substr(3, 4), "caf\x82");
}

// Lines keep 81 characters but the screen shows 80, so a match can be partly or wholly out of
// sight. It still counts as a hit and brings its line to the top; only the colouring is cut off.
TEST_F(FindOnGrid, TheHighlightStopsAtColumn80) {
  const std::string runsPast = std::string(77, '.') + "WORD";  // the match in columns 78 to 81
  const std::string atColumn81 = std::string(80, '.') + "Z";
  Load(LinesWith(100, {{30, runsPast}, {60, atColumn81}}));
  Then(KeyThenLine('f', "word"));
  const size_t afterWord = Mark();
  Then(KeyThenLine('f', "z"));
  const size_t afterZ = Mark();
  Then(Key('q'));
  View();

  const ScreenGrid& w = Shown(afterWord);
  EXPECT_EQ(RowText(1, w), runsPast.substr(0, 80));
  EXPECT_EQ(RowAttr(1, 1, 77, w), TextColours);
  EXPECT_EQ(RowAttr(1, 78, 80, w), MatchColours);
  // Column 81 of row 1 would fall on column 1 of row 2 if the colouring or the text were not cut
  // at the edge.
  EXPECT_EQ(RowText(2, w), PadRight("Line 31", 80, ' ')) << "nothing runs on to the next row";
  EXPECT_EQ(RowAttr(2, 1, 80, w), TextColours);

  const ScreenGrid& z = Shown(afterZ);
  EXPECT_EQ(RowText(1, z), std::string(80, '.'));
  EXPECT_EQ(RowAttr(1, 1, 80, z), TextColours) << "a match from column 81 shows no highlight";
  EXPECT_EQ(RowAttr(2, 1, 80, z), TextColours);
}

TEST_F(FindOnGrid, NextAfterAScrollContinuesFromTheLineAfterTheTopLine) {
  Load(LinesWith(100, {{5, "pin"}, {20, "pin"}, {50, "pin"}}));
  Then(KeyThenLine('f', "pin"));
  Then(Key(KeyPgDn));  // line 29 on top
  Then(Key('n'));
  const size_t afterNext = Mark();
  Then(Key(KeyUp));    // line 49 on top: the highlight lasts for one redraw
  const size_t afterScroll = Mark();
  Then(Key('q'));
  View();

  EXPECT_EQ(RowText(1, Shown(afterNext)).substr(0, 4), "pin ");
  EXPECT_EQ(RowText(25, Shown(afterNext)).substr(6, 6), "50/100");
  EXPECT_EQ(RowAttr(1, 1, 3, Shown(afterNext)), MatchColours);
  EXPECT_EQ(RowText(2, Shown(afterScroll)).substr(0, 4), "pin ");
  EXPECT_EQ(RowAttr(2, 1, 80, Shown(afterScroll)), TextColours);
}

// The letters are all 'q', the key that ends the viewer outside a prompt. If one reached the key
// loop, the viewer would stop early and View() would report steps left over.
TEST_F(FindOnGrid, ALongEntryRunningOffTheRowLeavesNoTraceOnceThePageIsRedrawn) {
  Load(LinesWith(100, {}));
  // 7 prompt columns and 80 typed characters: the echo runs past column 80 of the last row.
  Then(KeyThenLine('f', std::string(80, 'q')));
  const size_t afterFind = Mark();
  Then(Key('q'));
  View();
  EXPECT_EQ(GridText(Shown(afterFind)), GridText(Shown(0)));
}

TEST_F(FindOnGrid, ANewFindStartsAtTheFirstLine) {
  Load(LinesWith(100, {{10, "pin"}, {60, "pin"}}));
  Then(KeyThenLine('f', "pin"));
  Then(Key('n'));  // line 60
  Then(KeyThenLine('f', "pin"));
  const size_t afterSecondFind = Mark();
  Then(Key('q'));
  View();
  EXPECT_EQ(RowText(25, Shown(afterSecondFind)).substr(6, 6), "10/100");
  EXPECT_EQ(RowAttr(1, 1, 3, Shown(afterSecondFind)), MatchColours);
}

}  // namespace
}  // namespace find_help
