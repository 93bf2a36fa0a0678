// The packer's tools on arbitrary reader files: "folio list", "folio check" and "folio
// extract" read files that anyone may have changed, just as the reader does. The input is the
// file itself; whatever it holds, each tool must end with a result or a plain error.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pack/container_read.h"
#include "pack/format2_read.h"
#include "pack/inspect.h"
#include "store/format.h"
#include "store/line_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> problems = CheckProblems(bytes);

  ReaderFileView view;
  std::string error;
  if (!ReadReaderFile(bytes, view, error)) {
    if (error.empty() || problems.empty()) std::abort();
    return 0;
  }
  if (view.Format == 2) {
    if (view.Records2.empty() || view.Records2.size() > size_t(MaxDocuments) || !view.Records.empty()) std::abort();
    (void)ListText(bytes, view);
    std::string text;
    for (size_t i = 0; i < view.Records2.size(); ++i) {
      // A text that unpacks is one its record bears out, and the check finds no fault in it.
      if (Format2Text(bytes, view, i, text, error)) {
        if (text.size() != GetU32(view.Records2[i].TextSize)) std::abort();
        size_t replaced = 0;
        (void)Cp437FromText(text, replaced);
      } else if (error.empty()) {
        std::abort();
      }
      (void)ExtractUtf8Name(i + 1, view.Records2.size(), Format2Title(view.Records2[i]));
    }
    return 0;
  }
  if (view.Records.size() != view.EntryCount || view.TextOffset.size() != view.EntryCount ||
      view.PackedSize.size() != view.EntryCount)
    std::abort();
  (void)ListText(bytes, view);
  for (size_t i = 0; i < view.Records.size(); ++i) {
    const std::vector<std::string> lines = DecodeDocument(bytes, view, i);
    if (lines.size() > size_t(MaxLines)) std::abort();
    for (const std::string& line : lines)
      if (line.size() > size_t(MaxLineLength)) std::abort();
    (void)ExtractText(lines, true);
    (void)ExtractName(i + 1, view.Records.size(), RecordTitle(view.Records[i]));
  }
  return 0;
}
