// Decoding input files: strict UTF-8, code page 437, and Latin-1.
#include "pack/input_decode.h"

#include <algorithm>
#include <cctype>

namespace {

// Windows-1252 at 0x80 to 0x9F; 0 where it defines nothing (the C1 control stays).
const char32_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of a sequence from its first byte, and the range its second byte must lie in
// (which rules out overlong forms, surrogates and values past U+10FFFF).
struct Utf8Lead {
  int Length;
  unsigned char SecondLow, SecondHigh;
};

Utf8Lead LeadOf(unsigned char b) {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// A malformed sequence gives one InvalidUtf8 for its longest valid-looking start, and the
// byte that broke it is read again as the start of what follows.
void DecodeUtf8(const std::string& s, size_t from, size_t to, std::vector<char32_t>& out) {
  size_t i = from;
  while (i < to) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    const Utf8Lead lead = LeadOf(b);
    if (lead.Length == 0) {
      out.push_back(InvalidUtf8);
      ++i;
      continue;
    }
    char32_t c = b & (0x7F >> lead.Length);
    size_t j = i + 1;
    bool good = true;
    for (int k = 1; k < lead.Length; ++k, ++j) {
      const unsigned char next = j < to ? static_cast<unsigned char>(s[j]) : 0;
      const unsigned char low = k == 1 ? lead.SecondLow : 0x80, high = k == 1 ? lead.SecondHigh : 0xBF;
      if (j >= to || next < low || next > high) {
        good = false;
        break;
      }
      c = c << 6 | (next & 0x3F);
    }
    out.push_back(good ? c : InvalidUtf8);
    i = j;
  }
}

}  // namespace

bool ParseEncodingName(const std::string& name, InputEncoding& encoding) {
  std::string n = name;
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (n == "utf-8" || n == "utf8") {
    encoding = InputEncoding::Utf8;
  } else if (n == "cp437" || n == "ibm437") {
    encoding = InputEncoding::Cp437;
  } else if (n == "latin1" || n == "latin-1" || n == "iso-8859-1") {
    encoding = InputEncoding::Latin1;
  } else {
    return false;
  }
  return true;
}

const char* EncodingName(InputEncoding encoding) {
  switch (encoding) {
    case InputEncoding::Cp437: return "cp437";
    case InputEncoding::Latin1: return "latin1";
    default: return "utf-8";
  }
}

std::vector<char32_t> DecodeInput(const std::string& bytes, InputEncoding encoding) {
  size_t from = 0, to = bytes.size();
  if (to > 0 && bytes[to - 1] == '\x1A') --to;
  std::vector<char32_t> out;
  out.reserve(to);
  switch (encoding) {
    case InputEncoding::Utf8:
      if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 && to >= 3) from = 3;
      DecodeUtf8(bytes, from, to, out);
      break;
    case InputEncoding::Cp437:
      for (size_t i = 0; i < to; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        const bool control = b == '\t' || b == '\n' || b == '\f' || b == '\r';
        out.push_back(control ? char32_t(b) : RawCp437Base + b);
      }
      break;
    case InputEncoding::Latin1:
      for (size_t i = 0; i < to; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        const char32_t high = b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : 0;
        out.push_back(high ? high : char32_t(b));
      }
      break;
  }
  return out;
}
