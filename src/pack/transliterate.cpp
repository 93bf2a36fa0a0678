// Transliteration of what code page 437 lacks through ICU: runs of such characters are given
// to one transliterator, which sees each run whole (Chinese syllables are spaced, Japanese
// kana read as words), while every character the code page holds keeps its own byte.
#include "pack/transliterate.h"

#include <unicode/translit.h>
#include <unicode/uscript.h>

#include <map>
#include <memory>

#include "pack/cp437_convert.h"
#include "pack/input_decode.h"
#include "store/format.h"

namespace {

constexpr size_t MaxExamples = 3;
constexpr size_t MaxExampleLength = 16;  // characters of a run shown in an example

struct Transliteration {
  std::unique_ptr<icu::Transliterator> Instance;
  std::string Failure;
};

// Made once: creating the transliterator compiles its rules, which takes longer than
// transliterating a whole manual.
const Transliteration& TheTransliterator() {
  static const Transliteration made = [] {
    Transliteration t;
    UErrorCode status = U_ZERO_ERROR;
    t.Instance.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !t.Instance) {
      t.Instance.reset();
      t.Failure = std::string("ICU's transliterator \"Any-Latin; Latin-ASCII\" is not available (") +
                  u_errorName(status) + ")";
    }
    return t;
  }();
  return made;
}

// ICU's form of each short run already transliterated in this process: words recur, and
// ICU's rule engine costs far more than the lookup. Only whole runs are kept, as ICU's form
// of a run is not the forms of its characters put together (Chinese syllables are spaced,
// kana and Greek letters combine). Bounded, so that a long text of distinct runs cannot make
// it grow without end.
constexpr size_t MaxRememberedRunLength = 32;
constexpr size_t MaxRememberedRuns = 1 << 16;
std::map<std::u32string, std::vector<char32_t>> RememberedRuns;

// ICU's form of chars[from, to), from memory where it can be.
std::vector<char32_t> IcuForm(const icu::Transliterator& t, const std::vector<char32_t>& chars, size_t from, size_t to) {
  const bool rememberable = to - from <= MaxRememberedRunLength;
  std::u32string key;
  if (rememberable) {
    key.assign(chars.begin() + from, chars.begin() + to);
    if (const auto found = RememberedRuns.find(key); found != RememberedRuns.end()) return found->second;
  }
  icu::UnicodeString run =
      icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(chars.data() + from), static_cast<int32_t>(to - from));
  t.transliterate(run);
  std::vector<char32_t> latin;
  for (int32_t i = 0; i < run.length(); i = run.moveIndex32(i, 1)) latin.push_back(static_cast<char32_t>(run.char32At(i)));
  if (rememberable && RememberedRuns.size() < MaxRememberedRuns) RememberedRuns.emplace(std::move(key), latin);
  return latin;
}

// Letters of the Latin script and the signs that all scripts share: what the code page lacks
// of them only loses a mark or takes a plain form ("Ł" as "L", "‰" as "%o").
bool IsLatinOrCommon(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return U_FAILURE(status) || script == USCRIPT_LATIN || script == USCRIPT_COMMON || script == USCRIPT_INHERITED;
}

std::string Utf8Of(const std::vector<char32_t>& chars, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) AppendUtf8(out, chars[i]);
  return out;
}

void NoteExample(TransliterationReport& report, const std::string& from, const std::string& to) {
  if (report.Examples.size() >= MaxExamples) return;
  const std::string example = "\"" + from + "\" as \"" + to + "\"";
  for (const std::string& e : report.Examples)
    if (e == example) return;
  report.Examples.push_back(example);
}

// Appends ICU's form of chars[from, to) to out, noting what changed.
void TransliterateRun(const std::vector<char32_t>& chars, size_t from, size_t to, std::vector<char32_t>& out,
                      TransliterationReport& report) {
  const Transliteration& t = TheTransliterator();
  if (!t.Instance) {
    if (report.Failure.empty()) report.Failure = t.Failure;
    out.insert(out.end(), chars.begin() + from, chars.begin() + to);
    return;
  }
  const std::vector<char32_t> latin = IcuForm(*t.Instance, chars, from, to);
  // A run that ICU drops altogether (the private use area) had no form there either: it
  // stays, for the caller's "?" and its warning.
  const bool changed = !latin.empty() && latin != std::vector<char32_t>(chars.begin() + from, chars.begin() + to);
  if (!changed) {
    out.insert(out.end(), chars.begin() + from, chars.begin() + to);
    return;
  }
  out.insert(out.end(), latin.begin(), latin.end());

  size_t others = 0;
  for (size_t i = from; i < to; ++i)
    if (!IsLatinOrCommon(chars[i])) ++others;
  if (others == 0) return;
  report.Count += others;
  const size_t shownTo = to - from > MaxExampleLength ? from + MaxExampleLength : to;
  std::string shown = Utf8Of(chars, from, shownTo);
  if (shownTo < to) shown += "...";
  // The Latin letters of as much as is shown, roughly: a syllable takes a few letters.
  std::string result = Utf8Of(latin, 0, latin.size() > 4 * MaxExampleLength ? 4 * MaxExampleLength : latin.size());
  if (result.size() < latin.size()) result += "...";
  NoteExample(report, shown, result);
}

}  // namespace

bool LacksCp437Form(char32_t c) {
  std::string form;
  if (AppendCp437(c, form) == Cp437Match::None) return true;
  return form.find(static_cast<char>(EndOfLine)) != std::string::npos;
}

std::vector<char32_t> TransliterateLacking(const std::vector<char32_t>& chars, TransliterationReport& report) {
  // Control characters, line ends and the values beyond Unicode are the caller's to deal with.
  auto candidate = [](char32_t c) {
    // Printable ASCII is the code page's own: most characters are, and need no look.
    if (c >= 0x20 && c < 0x7F) return false;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || c >= RawCp437Base) return false;
    return LacksCp437Form(c);
  };
  std::vector<char32_t> out;
  out.reserve(chars.size());
  const size_t n = chars.size();
  for (size_t i = 0; i < n;) {
    if (!candidate(chars[i])) {
      out.push_back(chars[i++]);
      continue;
    }
    size_t end = i + 1;
    while (end < n && candidate(chars[end])) ++end;
    TransliterateRun(chars, i, end, out, report);
    i = end;
  }
  return out;
}

std::string DescribeTransliteration(const TransliterationReport& report) {
  if (!report.Failure.empty()) return report.Failure + "; characters that code page 437 lacks are written as \"?\"";
  if (report.Count == 0) return "";
  std::string text = std::to_string(report.Count) +
                     (report.Count == 1 ? " character that code page 437 lacks is" : " characters that code page 437 lacks are") +
                     " written in Latin letters, such as ";
  for (size_t i = 0; i < report.Examples.size(); ++i) text += (i ? ", " : "") + report.Examples[i];
  return text;
}
