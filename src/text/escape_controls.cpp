// Writing out the control characters of a name.
#include "text/escape_controls.h"

#include <stdio.h>

#include "text/utf8.h"

namespace {

void AppendHex(Text& out, const char* form, unsigned value) {
  char buffer[8];
  snprintf(buffer, sizeof buffer, form, value);
  out += buffer;
}

}  // namespace

Text EscapeControls(const Text& bytes) {
  Text out;
  size_t i = 0;
  while (i < bytes.size()) {
    char32_t c;
    const size_t length = Utf8SequenceAt(bytes, i, bytes.size(), c);
    // Only one byte of a malformed sequence is written out before decoding starts again at the
    // next, so a well-formed character right after a stray byte is still kept whole.
    if (length == 0) {
      AppendHex(out, "\\x%02x", static_cast<unsigned char>(bytes[i]));
      ++i;
      continue;
    }
    if (c == 0x1B)
      out += "\\e";
    else if (c < 0x20 || c == 0x7F)
      AppendHex(out, "\\x%02x", static_cast<unsigned>(c));
    else if (c >= 0x80 && c < 0xA0)
      AppendHex(out, "\\u%04x", static_cast<unsigned>(c));
    else
      out.append(bytes, i, length);
    i += length;
  }
  return out;
}
