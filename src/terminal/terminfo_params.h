// Filling in a parameterised terminfo string (the % language of tparm) with numbers.
#pragma once

#include "text/text.h"

// The capability with up to nine numeric parameters (missing ones are 0). String parameters
// (%s, %l) are not used by the reader and give nothing.
Text ExpandTerminfo(const Text& cap, const int* params, int count);
