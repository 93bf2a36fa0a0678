// Find and find next: the search text is asked for on the status row, and the search runs
// from SearchLine to the end of the document, comparing with a to z folded to capitals.
#include "screen/toolkit.h"
#include "store/container.h"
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

void SearchText(ViewerState& state) {
  const int32_t start = state.SearchLine < 1 ? 1 : state.SearchLine;
  if (start > Reader.LineCount || Reader.Lines == nullptr) return;
  // An empty search text occurs nowhere.
  if (state.SearchString.empty()) return;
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
