// The packer's text preparation and packing on arbitrary input files. Byte 0 of an input
// picks the encoding and the format, bytes 1 and 2 the wrap width and the tab size; the rest
// is the file (tests/fuzz/text_input.h).
// Format 1: prepared lines must fit the width and hold no end-of-line byte; the parts must
// cover the lines within the reader's limits; and each part's packed text must unpack to its
// lines. Format 2: lines must be well-formed UTF-8 without control characters, fit the width
// in columns, and come back whole from a written file's compressed text, which the checks
// of folio check find sound.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pack/format2_read.h"
#include "pack/format2_write.h"
#include "pack/input_decode.h"
#include "pack/pack_text.h"
#include "pack/prepare_text.h"
#include "pack/split_document.h"
#include "pack/text_columns.h"
#include "pack/unicode_rules.h"
#include "store/format.h"
#include "store/line_table.h"
#include "tests/fuzz/text_input.h"
#include "store/unpack.h"
#include "tests/support/reader_file.h"
#include "store/data_start.h"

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

// Within the width, but for a wide character alone on a line of width 1, which has nowhere
// else to go.
bool FitsWidth(const std::string& line, int width) {
  const size_t columns = Utf8Columns(line);
  if (columns <= size_t(width)) return true;
  return width == 1 && columns == 2 && WrapUtf8Line(line, 1).size() == 1;
}

void CheckFormat2(const std::vector<std::string>& lines, int width) {
  std::string text;
  for (const std::string& line : lines) {
    if (!FitsWidth(line, width)) std::abort();
    for (size_t at = 0; at < line.size();) {
      char32_t c;
      at += DecodeUtf8Step(line.data(), at, line.size(), c);
      if (c == InvalidUtf8 || IcuCharColumns(c) < 0) std::abort();
    }
    text += line + "\n";
  }
  std::string program = TestStub(1024);
  program.replace(64, DataStartMarkerLength, DataStartMarker, DataStartMarkerLength);
  uint8_t stamp[4];
  PutU32(stamp, 1024);
  program.replace(64 + DataStartMarkerLength, 4, reinterpret_cast<const char*>(stamp), 4);
  Format2Document d;
  d.Text = text;
  d.Lines = static_cast<uint32_t>(lines.size());
  std::string file, error, back;
  if (!WriteFormat2File(program, "", CatalogueLook(), {d}, file, error)) std::abort();
  ReaderFileView view;
  if (!ReadReaderFile(file, view, error) || view.Format != 2) std::abort();
  if (!Format2Text(file, view, 0, back, error) || back != text) std::abort();
  if (!Format2Problems(file, view).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TextInput input;
  if (!ReadTextInput(data, size, input)) return 0;

  std::vector<std::string> warnings;
  if (input.Options.Format == Format2) {
    CheckFormat2(PrepareText(DecodeInput(input.File, input.Encoding), input.Options, "input", warnings),
                 input.Options.Width);
    return 0;
  }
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
