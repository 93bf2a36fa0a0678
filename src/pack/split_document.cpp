// Splitting at the reader's limits: 790 lines and 50,000 packed bytes a document.
#include "pack/split_document.h"

#include "pack/pack_text.h"
#include "store/format.h"
#include "store/line_table.h"

std::vector<DocumentPart> SplitLines(const std::vector<std::string>& lines, size_t maxParts) {
  std::vector<DocumentPart> parts;
  size_t start = 0;
  do {
    const size_t left = lines.size() - start;
    size_t take = left < size_t(MaxLines) ? left : size_t(MaxLines);
    // The packed size grows with every line added (a line can only add codes, whatever
    // the table), so the longest part that fits is found by halving.
    if (take > 0 && PackedSize(&lines[start], take) > size_t(MaxPackedSize)) {
      size_t fits = 1, tooMany = take;
      while (tooMany - fits > 1) {
        const size_t mid = fits + (tooMany - fits) / 2;
        (PackedSize(&lines[start], mid) <= size_t(MaxPackedSize) ? fits : tooMany) = mid;
      }
      take = fits;
    }
    parts.push_back({start, take});
    start += take;
  } while (start < lines.size() && parts.size() <= maxParts);
  return parts;
}

std::string PartTitle(const std::string& title, size_t number) {
  const std::string suffix = " (" + std::to_string(number) + ")";
  std::string head = CutText(title, MaxTitleLength - suffix.size());
  while (!head.empty() && head.back() == ' ') head.pop_back();
  return head + suffix;
}
