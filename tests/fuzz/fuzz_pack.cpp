// The packer's text preparation and packing on arbitrary input files. Byte 0 of an input
// picks the encoding, bytes 1 and 2 the wrap width and the tab size; the rest is the file.
// Prepared lines must fit the width and hold no end-of-line byte; the parts must cover the
// lines within the reader's limits; and each part's packed text must unpack to its lines.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pack/input_decode.h"
#include "pack/pack_text.h"
#include "pack/prepare_text.h"
#include "pack/split_document.h"
#include "store/format.h"
#include "store/line_table.h"
#include "tests/fuzz/text_input.h"
#include "store/unpack.h"

namespace {

void CheckPart(const std::vector<std::string>& lines, const DocumentPart& part, LineTable& table) {
  const std::string* first = lines.data() + part.First;
  const PackedText packed = PackLines(first, part.Count);
  if (packed.Bytes.size() != PackedSize(first, part.Count)) std::abort();
  if (packed.Bytes.size() > size_t(MaxPackedSize)) std::abort();
  uint16_t lineCount = 0;
  UnpackText(table, lineCount, reinterpret_cast<const uint8_t*>(packed.Bytes.data()),
             static_cast<uint16_t>(packed.Bytes.size()), packed.ShareTable);
  if (lineCount != part.Count) std::abort();
  for (size_t i = 0; i < part.Count; ++i)
    if (LineText(table, static_cast<int>(i + 1)) != first[i]) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextInput input;
  if (!ReadTextInput(data, size, input)) return 0;

  std::vector<std::string> warnings;
  const std::vector<std::string> lines = PrepareText(DecodeInput(input.File, input.Encoding), input.Options, "input", warnings);
  for (const std::string& line : lines) {
    if (line.size() > static_cast<size_t>(input.Options.Width)) std::abort();
    if (line.find(static_cast<char>(EndOfLine)) != std::string::npos) std::abort();
  }

  const std::vector<DocumentPart> parts = SplitLines(lines);
  if (parts.empty()) std::abort();
  auto table = std::make_unique<LineTable>();
  size_t next = 0;
  for (size_t p = 0; p < parts.size(); ++p) {
    const DocumentPart& part = parts[p];
    if (part.First != next || part.Count > size_t(MaxLines)) std::abort();
    // Every part but the last is as long as the limits allow.
    if (p + 1 < parts.size() && part.Count < size_t(MaxLines) &&
        PackedSize(lines.data() + part.First, part.Count + 1) <= size_t(MaxPackedSize))
      std::abort();
    CheckPart(lines, part, *table);
    next += part.Count;
  }
  if (next != lines.size()) std::abort();
  return 0;
}
