// The layout of a fuzz_pack or fuzz_markdown input: byte 0 picks the encoding (byte % 3) and
// the format (format 2 when byte / 3 is odd), bytes 1 and 2 the wrap width and the tab size,
// and the rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pack/input_decode.h"
#include "pack/prepare_text.h"
#include "store/line_table.h"

constexpr size_t TextInputPrefix = 3;

struct TextInput {
  InputEncoding Encoding;
  PrepareOptions Options;
  std::string File;
};

// False for an input too short to hold the prefix.
inline bool ReadTextInput(const uint8_t* data, size_t size, TextInput& input) {
  if (size < TextInputPrefix) return false;
  const InputEncoding encodings[] = {InputEncoding::Utf8, InputEncoding::Cp437, InputEncoding::Latin1};
  input.Encoding = encodings[data[0] % 3];
  input.Options.Width = 1 + data[1] % MaxLineLength;
  input.Options.TabSize = 1 + data[2] % MaxTabSize;
  input.Options.Format = data[0] / 3 % 2 == 1 ? Format2 : Format1;
  input.File.assign(reinterpret_cast<const char*>(data + TextInputPrefix), size - TextInputPrefix);
  return true;
}
