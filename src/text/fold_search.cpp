// Case-insensitive search over UTF-8: both sides read character by character and folded, so
// that a match may differ from the search text in bytes ('K' and the Kelvin sign).
#include "text/fold_search.h"

#include "text/unicode.h"
#include "text/utf8.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// The character at text[at] and the bytes it takes, read as the screen reads it.
char32_t CharAt(const char* text, size_t length, size_t at, size_t& taken) {
  const unsigned char b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) {
    taken = 1;
    return b;
  }
  char32_t c;
  taken = DecodeUtf8Step(text, at, length, c);
  return c == InvalidUtf8 ? Replacement : c;
}

}  // namespace

List<char32_t> FoldedChars(const char* text, size_t length) {
  List<char32_t> chars;
  for (size_t i = 0; i < length;) {
    size_t taken;
    chars.push_back(FoldCase(CharAt(text, length, i, taken)));
    i += taken;
  }
  return chars;
}

bool FindFolded(const char* line, size_t length, const List<char32_t>& wanted, size_t& at, size_t& count) {
  if (wanted.empty()) return false;
  for (size_t start = 0; start < length;) {
    size_t taken;
    const char32_t first = FoldCase(CharAt(line, length, start, taken));
    if (first == wanted[0]) {
      size_t i = start + taken, k = 1;
      while (k < wanted.size() && i < length) {
        size_t step;
        if (FoldCase(CharAt(line, length, i, step)) != wanted[k]) break;
        i += step;
        ++k;
      }
      if (k == wanted.size()) {
        at = start;
        count = i - start;
        return true;
      }
    }
    start += taken;
  }
  return false;
}
