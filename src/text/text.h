// Texts are byte strings of code page 437 with a declared capacity of at most 255.
#pragma once

#include <string>

using Text = std::string;

// Assigning a longer text keeps its first characters up to the capacity.
inline Text CutText(const Text& text, size_t capacity) {
  return text.size() <= capacity ? text : text.substr(0, capacity);
}
