// Find, find next and go to line. Unfinished: the prompts are not built yet and do nothing.
#include "viewer/viewer.h"

void FindPrompt(ViewerState&) {}
void SearchText(ViewerState&) {}
void GotoLinePrompt(ViewerState& state) { state.RedrawAfterGoto = true; }
bool ParseLineNumber(const Text&, int32_t&) { return false; }
