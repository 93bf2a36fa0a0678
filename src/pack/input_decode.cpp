// Decoding input files: strict UTF-8, code page 437, and Latin-1.
#include "pack/input_decode.h"

#include <algorithm>
#include <cctype>

#include "text/utf8.h"

namespace {

// Windows-1252 at 0x80 to 0x9F; 0 where it defines nothing (the C1 control stays).
const char32_t Windows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Compares a lower-cased copy, and also takes "ibm437". An unknown name gives false and leaves
// encoding as it was.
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

// Each name given here is one that ParseEncodingName takes back.
const char* EncodingName(InputEncoding encoding) {
  switch (encoding) {
    case InputEncoding::Cp437: return "cp437";
    case InputEncoding::Latin1: return "latin1";
    default: return "utf-8";
  }
}

std::vector<char32_t> DecodeInput(const std::string& bytes, InputEncoding encoding) {
  size_t from = 0, to = bytes.size();
  // Dropped before the encoding is looked at, so it holds for all three. Only one goes: of two
  // Ctrl-Z at the end, the first stays in the text.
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
        // The letter 0x41 becomes 0x110041 and the byte 0x01 becomes 0x110001, while a tab stays
        // 9. Printable bytes are shifted too, so later steps must expect the whole range from
        // RawCp437Base.
        out.push_back(control ? char32_t(b) : RawCp437Base + b);
      }
      break;
    case InputEncoding::Latin1:
      for (size_t i = 0; i < to; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // 0x80 gives 0x20AC, the euro sign; 0x81 finds 0 in the table and so stays 0x81.
        const char32_t high = b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : 0;
        out.push_back(high ? high : char32_t(b));
      }
      break;
  }
  return out;
}
