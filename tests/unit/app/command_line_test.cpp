// The reader's command line: argument lists and the request each one makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Checks the command line parser and the display form of a file name without running the reader.
// Each table row pairs an argument list with the request, document number and error start it must
// give; one loop parses every row and compares all three. The name test calls its function
// directly.
struct ArgumentCase {
  std::vector<const char*> Args;  // after the program's name
  ReaderRequest Request;
  // Stays 0 when no number is given: "--text" alone expects 0, while a typed "0" is refused.
  // Refused lists expect 0 too, even "--text 1 2", whose first number is valid.
  size_t Document = 0;
  const char* Problem = "";  // the start of the one-line error
};

TEST(ReaderCommandLine, EachArgumentListMakesItsRequest) {
  const ArgumentCase cases[] = {
      {{}, ReaderRequest::View},
      {{"--help"}, ReaderRequest::Help},
      {{"-h"}, ReaderRequest::Help},
      {{"--version"}, ReaderRequest::Version},
      {{"--list"}, ReaderRequest::List},
      {{"--check"}, ReaderRequest::Check},
      {{"--text"}, ReaderRequest::Text, 0},
      {{"--text", "3"}, ReaderRequest::Text, 3},
      {{"--text", "--", "250"}, ReaderRequest::Text, 250},
      {{"--", "--text"}, ReaderRequest::Wrong, 0, "unexpected argument \"--text\""},
      {{"--"}, ReaderRequest::View},
      {{"--check", "--"}, ReaderRequest::Check},
      {{"--bogus"}, ReaderRequest::Wrong, 0, "unknown option \"--bogus\""},
      {{"-x"}, ReaderRequest::Wrong, 0, "unknown option \"-x\""},
      {{"--help=1"}, ReaderRequest::Wrong, 0, "unknown option"},
      {{"notes.txt"}, ReaderRequest::Wrong, 0, "unexpected argument \"notes.txt\""},
      {{"-"}, ReaderRequest::Wrong, 0, "unexpected argument \"-\""},
      {{"--list", "--check"}, ReaderRequest::Wrong, 0, "one request at a time"},
      {{"--text", "0"}, ReaderRequest::Wrong, 0, "--text takes a document number from 1 to 250, not \"0\""},
      {{"--text", "251"}, ReaderRequest::Wrong, 0, "--text takes a document number"},
      {{"--text", "1x"}, ReaderRequest::Wrong, 0, "--text takes a document number"},
      {{"--text", "1", "2"}, ReaderRequest::Wrong, 0, "unexpected argument \"2\""},
      {{"--list", "3"}, ReaderRequest::Wrong, 0, "unexpected argument \"3\""},
      {{"--\x1B]2;x\x07"}, ReaderRequest::Wrong, 0, "unknown option \"--\\e]2;x\\x07\""},
  };
  for (const ArgumentCase& c : cases) {
    // Stands in for the program's name, so "--text 3" is passed with a count of 3. No null pointer
    // follows the last argument; the count alone marks the end.
    std::vector<const char*> argv = {"reader"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    std::string shown;
    for (const char* a : c.Args) shown += std::string(" ") + a;
    SCOPED_TRACE("reader" + shown);
    const ReaderCommand command = ParseReaderCommand(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.Request, c.Request);
    EXPECT_EQ(command.Document, c.Document);
    // Compares only as many characters as the row gives, so "unknown option" accepts any ending.
    // The whole message is printed on a mismatch.
    EXPECT_EQ(command.Problem.substr(0, std::string(c.Problem).size()), c.Problem) << command.Problem;
  }
}

TEST(ReaderCommandLine, NamesAreShownWithoutTheirControlCharacters) {
  EXPECT_EQ(ShownName("/home/me/manual"), "manual");
  EXPECT_EQ(ShownName("manual.run"), "manual.run");
  // The directory goes, and the escape byte becomes a visible backslash and "e", so printing the
  // name cannot clear the screen.
  EXPECT_EQ(ShownName("/tmp/\x1B[2Jx"), "\\e[2Jx");
}

}  // namespace
