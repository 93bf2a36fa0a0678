// The lines of a text that are wider than a terminal allows, for the tests of help texts.
#pragma once

#include <string>
#include <vector>

// Each line of text wider than columns characters (UTF-8 continuation bytes take no column),
// prefixed by its width.
inline std::vector<std::string> LinesWiderThan(const std::string& text, size_t columns) {
  std::vector<std::string> wide;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    size_t width = 0;
    for (unsigned char c : line)
      if ((c & 0xC0) != 0x80) ++width;
    if (width > columns) wide.push_back(std::to_string(width) + ": " + line);
    start = end + 1;
  }
  return wide;
}
