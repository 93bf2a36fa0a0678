// NFC through ICU's normaliser, a run of characters at a time.
#include "pack/compose_text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdio>

#include "text/utf8.h"

namespace {

// Spacing marks (category Mc) are not among these and stay in the text.
bool IsLeftoverMark(char32_t c) {
  const int category = u_charType(static_cast<UChar32>(c));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK;
}

// Counts CR LF as one line end, at the LF: in "a\r\nb" index 1 gives false and index 2 true. A CR
// on its own counts itself.
bool EndsSourceLine(const std::vector<char32_t>& chars, size_t i) {
  const char32_t c = chars[i];
  if (c == '\r') return i + 1 >= chars.size() || chars[i + 1] != '\n';
  return c == '\n' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// A run ends at a value beyond Unicode and at a line end: lines are normalised one by one, so
// that no run of a large text is held twice over as UTF-16.
bool BreaksRun(char32_t c) { return c > 0x10FFFF || c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

}  // namespace

// Rebuilds the text in out and swaps it in at the end. The count in dropped is added to, not
// reset, so a caller that wants the figures of one text passes a fresh one.
void ComposeText(std::vector<char32_t>& chars, DroppedMarks& dropped) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  std::vector<char32_t> out;
  out.reserve(chars.size());
  size_t line = 1;
  icu::UnicodeString run, composed;
  auto flush = [&](size_t from, size_t to) {
    if (from == to) return;
    bool plain = true;  // ASCII is NFC already, and has no marks
    // The bound is U+0300, where the combining marks begin, so a ready "é" (U+00E9) is copied as
    // it is, while "e" with U+0301 goes through ICU and comes back as U+00E9.
    for (size_t i = from; i < to && plain; ++i) plain = chars[i] < 0x300;
    if (plain) {
      out.insert(out.end(), chars.begin() + static_cast<std::ptrdiff_t>(from), chars.begin() + static_cast<std::ptrdiff_t>(to));
      return;
    }
    run.remove();
    for (size_t i = from; i < to; ++i) run.append(static_cast<UChar32>(chars[i]));
    UErrorCode s = U_ZERO_ERROR;
    if (nfc && U_SUCCESS(status)) nfc->normalize(run, composed, s);
    // If ICU gives no normaliser or fails on the run, the run is used uncomposed; its marks are
    // still dropped below.
    const icu::UnicodeString& result = nfc && U_SUCCESS(status) && U_SUCCESS(s) ? composed : run;
    for (int32_t k = 0; k < result.length();) {
      const UChar32 c = result.char32At(k);
      // A character above U+FFFF takes two UTF-16 units, and stepping by one would read its second
      // half again.
      k += U16_LENGTH(c);
      if (IsLeftoverMark(static_cast<char32_t>(c))) {
        if (dropped.Count++ == 0) {
          dropped.FirstLine = line;
          dropped.First = static_cast<char32_t>(c);
        }
        continue;
      }
      out.push_back(static_cast<char32_t>(c));
    }
  };
  size_t from = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (!BreaksRun(chars[i])) continue;
    // The run is flushed before the line is counted, so that a mark dropped from it is reported on
    // its own line.
    flush(from, i);
    out.push_back(chars[i]);
    if (EndsSourceLine(chars, i)) ++line;
    from = i + 1;
  }
  // The last run has no breaking character behind it to flush it.
  flush(from, chars.size());
  chars.swap(out);
}

std::string DescribeDroppedMarks(const DroppedMarks& dropped) {
  if (dropped.Count == 0) return std::string();
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(dropped.First));
  const bool one = dropped.Count == 1;
  return std::to_string(dropped.Count) +
         (one ? " combining mark that composes with no character before it was dropped ("
              : " combining marks that compose with no character before them were dropped (") +
         name + (one ? ", on line " : ", the first on line ") + std::to_string(dropped.FirstLine) + ")";
}

std::string ComposeUtf8(const std::string& utf8, DroppedMarks& dropped) {
  std::vector<char32_t> chars;
  DecodeUtf8(utf8, 0, utf8.size(), chars);
  ComposeText(chars, dropped);
  std::string out;
  for (char32_t c : chars) {
    // Malformed input is written as U+FFFD, whose UTF-8 form is these three bytes.
    if (c == InvalidUtf8)
      out += "\xEF\xBF\xBD";
    else
      AppendUtf8(out, c);
  }
  return out;
}
