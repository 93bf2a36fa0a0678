// The Markdown renderer on arbitrary input files. Byte 0 of an input picks the encoding and
// the format, bytes 1 and 2 the width and the tab size; the rest is the file. Every line must
// fit the width (in columns, for format 2) and hold no end-of-line byte (format 1) or no
// malformed UTF-8 or control character (format 2), and the same input must give the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pack/markdown.h"
#include "pack/text_columns.h"
#include "pack/unicode_rules.h"
#include "store/format.h"
#include "store/line_table.h"
#include "tests/fuzz/text_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextInput input;
  if (!ReadTextInput(data, size, input)) return 0;

  MarkdownDocument first, second;
  std::vector<std::string> warnings;
  std::string error;
  if (!RenderMarkdown(input.File, input.Encoding, input.Options, "input.md", first, warnings, error)) return 0;
  const bool utf8 = input.Options.Format == Format2;
  for (const std::string& line : first.Lines) {
    if (TextColumns(line, input.Options.Format) > static_cast<size_t>(input.Options.Width)) std::abort();
    if (!utf8 && line.find(static_cast<char>(EndOfLine)) != std::string::npos) std::abort();
    for (size_t at = 0; utf8 && at < line.size();) {
      char32_t c;
      at += DecodeUtf8Step(line.data(), at, line.size(), c);
      if (c == InvalidUtf8 || IcuCharColumns(c) < 0) std::abort();
    }
  }
  if (!utf8 && first.FirstHeading.find(static_cast<char>(EndOfLine)) != std::string::npos) std::abort();
  if (!RenderMarkdown(input.File, input.Encoding, input.Options, "input.md", second, warnings, error)) std::abort();
  if (second.Lines != first.Lines || second.FirstHeading != first.FirstHeading) std::abort();
  return 0;
}
