// The one strict UTF-8 reading that the key decoder and the rest share: a character done, one
// that needs more bytes (a key decoder waits for them), and a malformed one, on the edges
// where lax decoders differ (overlong forms, surrogates, past U+10FFFF, a lead byte cut short).
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8Test, EachStartIsDoneNeedsMoreOrIsInvalid) {
  struct Case {
    std::string Bytes;
    Utf8Step Step;
    size_t Length;
    char32_t Char;
  };
  const Case cases[] = {
      {"A", Utf8Step::Done, 1, U'A'},
      {"\xC3\xA9x", Utf8Step::Done, 2, U'\u00E9'},
      {"\xE2\x94\x80", Utf8Step::Done, 3, U'\u2500'},
      {"\xF0\x9F\x98\x80", Utf8Step::Done, 4, U'\U0001F600'},
      {"\xF4\x8F\xBF\xBF", Utf8Step::Done, 4, U'\U0010FFFF'},
      {"\xC3", Utf8Step::More, 0, 0},
      {"\xE2\x94", Utf8Step::More, 0, 0},
      {"\xF0\x9F\x98", Utf8Step::More, 0, 0},
      {"\x80", Utf8Step::Invalid, 0, 0},              // a continuation byte alone
      {"\xC0\xAF", Utf8Step::Invalid, 0, 0},          // overlong "/"
      {"\xE0\x80\xAF", Utf8Step::Invalid, 0, 0},      // overlong, told at the second byte
      {"\xE0\x80", Utf8Step::Invalid, 0, 0},          // ... without waiting for the third
      {"\xED\xA0\x80", Utf8Step::Invalid, 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", Utf8Step::Invalid, 0, 0},  // past U+10FFFF
      {"\xF5\x80\x80\x80", Utf8Step::Invalid, 0, 0},
      {"\xC3(", Utf8Step::Invalid, 0, 0},             // a lead cut short by ASCII
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Bytes));
    const Utf8Read read = ReadUtf8(c.Bytes.data(), c.Bytes.size());
    EXPECT_EQ(read.Step, c.Step);
    if (c.Step == Utf8Step::Done) {
      EXPECT_EQ(read.Length, c.Length);
      EXPECT_EQ(read.Char, c.Char);
    }
  }
}

TEST(Utf8Test, AStreamDecodesEachMalformedStartOnceAndReadsOnAfterIt) {
  std::vector<char32_t> out;
  const std::string bytes = "a\xE2\x94(b\xF0\x9F\x98\x80\xC3";
  DecodeUtf8(bytes, 0, bytes.size(), out);
  const std::vector<char32_t> expected = {U'a', InvalidUtf8, U'(', U'b', U'\U0001F600', InvalidUtf8};
  EXPECT_EQ(out, expected);
}

}  // namespace
