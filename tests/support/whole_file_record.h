// The whole-file record put into a test file by the format's description alone, not by the
// packer's code: "folio-integrity 1 " and the XXH3-128 digest of every byte before it in
// hexadecimal, each character as an escape code and its two halves, in front of the sum; a
// 0x00 byte before it where a single form's text ends with the filler code.
#pragma once

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <string>

#include "store/format.h"
#include "tests/support/reader_file.h"

// A text of an even number of characters as escapes, two characters to three bytes.
inline std::string TestEscapedText(const std::string& text) {
  std::string codes;  // one character a code, 0 to 15
  for (unsigned char c : text) codes += {char(15), char(c >> 4), char(c & 15)};
  std::string bytes;
  for (size_t i = 0; i + 1 < codes.size(); i += 2) bytes.push_back(static_cast<char>(codes[i] << 4 | codes[i + 1]));
  return bytes;
}

inline std::string TestDigestText(const std::string& before) {
  XXH128_canonical_t digest;
  XXH128_canonicalFromHash(&digest, XXH3_128bits(before.data(), before.size()));
  std::string text;
  for (unsigned char b : digest.digest) {
    text.push_back("0123456789abcdef"[b >> 4]);
    text.push_back("0123456789abcdef"[b & 15]);
  }
  return text;
}

// The record's bytes for what comes before it.
inline std::string TestWholeFileRecord(const std::string& before) {
  return TestEscapedText("folio-integrity 1 " + TestDigestText(before));
}

// A finished test file (program part of stubLength bytes) with the record put in front of a
// new sum.
inline std::string WithWholeFileRecord(std::string file, size_t stubLength = 1024) {
  file.erase(file.size() - 4);
  const bool single = static_cast<uint8_t>(file[stubLength]) == 1;
  if (single && file.size() > stubLength + 68 && (static_cast<uint8_t>(file.back()) & 15) == 15) file.push_back('\0');
  file += TestWholeFileRecord(file);
  AppendSum(file);
  return file;
}
