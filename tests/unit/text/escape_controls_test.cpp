// Names for standard error: which bytes are written out and how, and that well-formed text
// passes unchanged.
#include <gtest/gtest.h>

#include <string>

#include "text/escape_controls.h"
#include "text/utf8.h"

namespace {

struct EscapeCase {
  const char* What;
  std::string Name;
  std::string Shown;
};

TEST(EscapeControls, ControlCharactersAreWrittenOutAndTextStaysAsItIs) {
  const EscapeCase cases[] = {
      {"plain", "notes.txt", "notes.txt"},
      {"a title-setting sequence", "\x1b]2;X\x07", "\\e]2;X\\x07"},
      {"a colour sequence", "\x1b[31mred", "\\e[31mred"},
      {"tab, line feed, carriage return, DEL", "a\tb\nc\rd\x7f", "a\\x09b\\x0ac\\x0dd\\x7f"},
      {"UTF-8 letters and symbols", "r\xc3\xa9sum\xc3\xa9 \xe2\x94\x80", "r\xc3\xa9sum\xc3\xa9 \xe2\x94\x80"},
      {"a C1 control (CSI) in UTF-8", "a\xc2\x9b" "31m", "a\\u009b31m"},
      {"a lone CSI byte", "a\x9b" "31m", "a\\x9b31m"},
      {"a sequence cut short", "x\xe2\x94", "x\\xe2\\x94"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"a backslash stays", "a\\b", "a\\b"},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(EscapeControls(c.Name), c.Shown);
  }
}

TEST(Cp437FromUtf8, EachCharacterBecomesItsByteAndOneWithoutAByteAQuestionMark) {
  EXPECT_EQ(Cp437FromUtf8("r\xc3\xa9sum\xc3\xa9"), "r\x82sum\x82");
  EXPECT_EQ(Cp437FromUtf8("\xe2\x94\x80 \xe2\x82\xac"), "\xc4 ?");  // box line, space, euro sign
  EXPECT_EQ(Cp437FromUtf8("a\xff" "b"), "a?b");
  // Back and forth: a name typed in code page 437 and stored in UTF-8 is the same name.
  const std::string typed = "\x82t\x82.txt";
  EXPECT_EQ(Cp437FromUtf8(Utf8FromCp437(typed)), typed);
}

}  // namespace
