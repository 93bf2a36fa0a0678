// Foreign text through text preparation: what code page 437 holds keeps its byte, the rest is
// written in Latin letters, and "?" is left only where the transliteration has nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pack/input_decode.h"
#include "pack/prepare_text.h"
#include "pack/transliterate.h"

namespace {

struct ScriptCase {
  const char* Name;
  std::string Input;     // UTF-8
  std::string Expected;  // code page 437
  bool Warned;           // whether the author is told about a transliteration
};

TEST(TransliterateTest, EachScriptBecomesReadableLatinLetters) {
  const ScriptCase cases[] = {
      {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80", "Privet, mir", true},
      {"Chinese, each syllable spaced", "\xE4\xB8\xAD\xE6\x96\x87", "zhong wen", true},
      {"Japanese kana", "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", "kon'nichiha", true},
      {"Korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "hangug-eo", true},
      {"Greek without the letters the code page has",
       "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC", "Ellenika", true},
      {"Arabic", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "mrhba", true},
      {"Hebrew", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "slwm", true},
      {"Devanagari", "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", "namaste", true},
      // Alpha and phi are the code page's own; only lambda is transliterated.
      {"Greek letters the code page has keep their bytes", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1", "\xE0l\xED\xE0", true},
      {"omega, whose byte is the end of a line", "\xCE\xA9", "O", true},
      {"box characters and signs around foreign words",
       "\xE2\x94\x82 \xD0\xB4\xD0\xB0 \xE2\x89\xA4 5 \xE2\x94\x82", "\xB3 da \xF3 5 \xB3", true},
      {"Latin letters that lose a mark pass silently", "\xC4\x80\xC5\x81\xC3\xB8\xC5\x92 \xC3\x9E\xC3\xB3r",
       "ALoOE Th\xA2r", false},
      {"signs the transliteration leaves alone keep the code page's stand-ins",
       "\xE2\x82\xAC \xE2\x89\xA0 \xE2\x80\xB0 \xC2\xBE", "EUR =/ %o 3/4", false},
      {"beta and mu as the code page's sharp s and micro", "\xCE\xBC" "s \xCE\xB2", "\xE6s \xE1", false},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> warnings;
    const std::vector<std::string> lines = PrepareText(DecodeInput(c.Input, InputEncoding::Utf8), PrepareOptions(), "in.txt", warnings);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.Expected);
    EXPECT_EQ(warnings.size(), c.Warned ? 1u : 0u);
    for (const std::string& w : warnings) EXPECT_NE(w.find("written in Latin letters"), std::string::npos) << w;
  }
}

TEST(TransliterateTest, OneWarningPerInputCountsTheLettersAndShowsAFewRuns) {
  // Five runs over three lines, four of them different: one warning, which counts all nine
  // characters and shows the first three different runs.
  const std::string input =
      "\xD0\xB4\xD0\xB0 \xD0\xB4\xD0\xB0\n"  // да да
      "\xD0\xBD\xD0\xB5\xD1\x82\n"           // нет
      "\xE4\xB8\xAD \xCE\xBB\n";             // 中 λ
  std::vector<std::string> warnings;
  PrepareText(DecodeInput(input, InputEncoding::Utf8), PrepareOptions(), "in.txt", warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "in.txt: 9 characters that code page 437 lacks are written in Latin letters, such as "
            "\"\xD0\xB4\xD0\xB0\" as \"da\", \"\xD0\xBD\xD0\xB5\xD1\x82\" as \"net\", \"\xE4\xB8\xAD\" as \"zhong\"");
}

TEST(TransliterateTest, OnlyWhatTheCodePageLacksIsTouched) {
  // Control characters, raw code page 437 bytes, malformed UTF-8 and line separators are
  // the text preparation's to deal with; the transliteration passes them on unchanged.
  const std::vector<char32_t> input = {0x01, RawCp437Base + 0x41, InvalidUtf8, 0x2028, 'a', 0x00E9, 0x043C};
  TransliterationReport report;
  const std::vector<char32_t> out = TransliterateLacking(input, report);
  EXPECT_EQ(out, (std::vector<char32_t>{0x01, RawCp437Base + 0x41, InvalidUtf8, 0x2028, 'a', 0x00E9, 'm'}));
  EXPECT_EQ(report.Count, 1u);
}

TEST(TransliterateTest, TheSameTextAlwaysGivesTheSameLetters) {
  const std::string input = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";
  std::vector<std::string> w1, w2;
  const auto first = PrepareText(DecodeInput(input, InputEncoding::Utf8), PrepareOptions(), "a", w1);
  const auto second = PrepareText(DecodeInput(input, InputEncoding::Utf8), PrepareOptions(), "a", w2);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first[0], "ri ben yu Moskva");
}

}  // namespace

namespace {

std::vector<char32_t> Chars(const std::string& utf8) { return DecodeInput(utf8, InputEncoding::Utf8); }

std::string Utf8(const std::vector<char32_t>& chars) {
  std::string out;
  for (char32_t c : chars) AppendUtf8(out, c);
  return out;
}

}  // namespace

// ICU's forms are remembered per run, and a run's form is not its characters' forms put
// together: what was transliterated before, alone or in other words, never changes what a
// later run becomes, and the same text gives the same letters however often it comes.
TEST(TransliterateTest, RememberedRunsGiveTheFormsOfTheWholeRun) {
  struct Case {
    const char* Name;
    std::vector<std::string> Before;  // runs met first, each alone
    std::string Text;
    std::string Expected;
  };
  const Case cases[] = {
      {"Chinese syllables met alone", {"\xE4\xB8\xAD", "\xE6\x96\x87"}, "\xE4\xB8\xAD\xE6\x96\x87", "zhong wen"},
      {"small kana met alone", {"\xE3\x82\xAD", "\xE3\x83\xA3", "\xE3\x83\x83", "\xE3\x83\x88"},
       "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\x83\xE3\x83\x88", "kyatto"},
      {"Greek diphthong met as letters", {"\xCE\xBF", "\xCF\x85"}, "\xCE\xBF\xCF\x8D\xCF\x84\xCE\xB5",
       "ou\xCF\x84\xCE\xB5"},  // tau and epsilon are the code page's own
      {"a word met in a longer run", {"\xD0\xBC\xD0\xB8\xD1\x80\xD0\xB0\xD0\xBC"}, "\xD0\xBC\xD0\xB8\xD1\x80 \xD0\xBC\xD0\xB8\xD1\x80",
       "mir mir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TransliterationReport report;
    for (const std::string& b : c.Before) TransliterateLacking(Chars(b), report);
    const std::string first = Utf8(TransliterateLacking(Chars(c.Text), report));
    const std::string again = Utf8(TransliterateLacking(Chars(c.Text), report));
    EXPECT_EQ(first, c.Expected);
    EXPECT_EQ(again, c.Expected);
  }
}
