// What the reader prints of a document of numbered lines ("Line 1", "Line 2", ...).
#pragma once

#include <string>

// The lines from..to as the reader prints them, each ended by CR LF.
inline std::string LineBytes(int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i) bytes += "Line " + std::to_string(i) + "\r\n";
  return bytes;
}

// The line that ends each printed page.
inline const std::string FormFeed = "\x0c\r\n";
