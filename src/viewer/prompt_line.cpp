// The status row prompts. The echo is not held inside the popup: a long entry runs on over
// the status line and past the row, and the viewer's full redraw after the prompt wipes it.
#include "viewer/prompt_line.h"

#include "prompts/message.h"
#include "screen/console.h"
#include "screen/grid.h"
#include "screen/toolkit.h"
#include "store/container.h"

namespace {
constexpr size_t PromptCapacity = 255;
}  // namespace

Text ReadStatusPrompt(int lastCol, const Text& prompt) {
  // The status line's row: the terminal's last.
  const int row = ScreenRows();
  OpenPopup(1, row, lastCol, row, Reader.StatusFg, Reader.StatusBg, FrameSpaces);
  PutText(1, row, Reader.StatusFg, Reader.StatusBg, prompt);
  SetCursor(static_cast<int>(prompt.size()) + 1, row);
  SetTextColours(Reader.StatusFg, Reader.StatusBg);
  const Text typed = CutText(ReadConsoleLine(), PromptCapacity);
  ClosePopup();
  return typed;
}
