// The output file name check. Unfinished: not built yet, every name is refused.
#include "prompts/output_name.h"

bool HasWildcards(const Text&) { return false; }
bool CheckOutputName(const Text&) { return false; }
