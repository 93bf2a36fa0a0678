// Find and find next: the search text is asked for on the status row, and the search runs
// from SearchLine to the end of the document, comparing with a to z folded to capitals in a
// code page 437 document and by Unicode's case folding in a UTF-8 one.
#include "screen/toolkit.h"
#include "store/container.h"
#include "store/document_lines.h"
#include "text/fold_search.h"
#include "viewer/prompt_line.h"
#include "viewer/viewer.h"

namespace {
constexpr int FindPopupLastCol = 40;
const Text FindPromptText = "Find : ";
}  // namespace

void FindPrompt(ViewerState& state) {
  // Whatever was typed replaces the old search text, an empty line included.
  state.SearchString = ReadStatusPrompt(FindPopupLastCol, FindPromptText);
  SearchText(state);
}

namespace {

void SearchUtf8(ViewerState& state, int32_t start) {
  const List<char32_t> wanted = FoldedChars(state.SearchString.data(), state.SearchString.size());
  for (int32_t i = start; i <= Reader.LineCount; ++i) {
    size_t length, at, count;
    const char* line = DocumentLine(i, length);
    if (!FindFolded(line, length, wanted, at, count)) continue;
    const int column = 1 + Utf8Columns(line, at);
    state.MatchColumn = static_cast<int16_t>(column < 32767 ? column : 32767);
    state.MatchText = Text(line + at, count);
    state.TopLine = i;
    state.SearchLine = i;
    return;
  }
}

}  // namespace

void SearchText(ViewerState& state) {
  const int32_t start = state.SearchLine < 1 ? 1 : state.SearchLine;
  if (start > Reader.LineCount || (Reader.Lines == nullptr && !Reader.LinesUtf8)) return;
  // An empty search text occurs nowhere.
  if (state.SearchString.empty()) return;
  if (Reader.LinesUtf8) {
    SearchUtf8(state, start);
    return;
  }
  const Text wanted = UpperCase(state.SearchString);
  for (int32_t i = start; i <= Reader.LineCount; ++i) {
    const Text line = LineText(*Reader.Lines, static_cast<int>(i));
    const size_t p = UpperCase(line).find(wanted);
    if (p == Text::npos) continue;
    state.MatchColumn = static_cast<int16_t>(p + 1);
    // The highlight shows the line's own letters, not the folded ones.
    state.MatchText = line.substr(p, state.SearchString.size());
    state.TopLine = i;
    state.SearchLine = i;
    return;
  }
  // No hit: nothing changes and nothing is said.
}
