// Table layout: column widths by filling the narrow columns first, cells wrapped as
// paragraphs are, and the frame drawn around them.
#include "pack/markdown_table.h"

#include <algorithm>

#include "pack/prepare_text.h"

namespace {

// Code page 437's single-line box characters (LayoutGlyph gives their Unicode forms).
constexpr uint8_t Horizontal = 0xC4, Vertical = 0xB3;
constexpr uint8_t TopLeft = 0xDA, TopJoin = 0xC2, TopRight = 0xBF;
constexpr uint8_t MidLeft = 0xC3, MidJoin = 0xC5, MidRight = 0xB4;
constexpr uint8_t BottomLeft = 0xC0, BottomJoin = 0xC1, BottomRight = 0xD9;

// Widths that share budget: a column that needs no more than an even share keeps its natural
// width, and what it leaves over goes to the others, until the remaining columns all need
// more than their share.
std::vector<size_t> FitColumns(const std::vector<size_t>& natural, size_t budget) {
  const size_t n = natural.size();
  std::vector<size_t> width(n, 0);
  std::vector<bool> fixed(n, false);
  size_t left = budget, open = n;
  for (bool changed = true; changed && open > 0;) {
    changed = false;
    const size_t share = left / open;
    for (size_t i = 0; i < n; ++i)
      if (!fixed[i] && natural[i] <= share) {
        width[i] = natural[i];
        fixed[i] = true;
        left -= natural[i];
        --open;
        changed = true;
      }
  }
  if (open == 0) return width;
  // The wide columns share the rest in proportion to their natural widths; each gets at least
  // an even share's worth of one column, and the odd columns go to the first ones.
  size_t wanted = 0;
  for (size_t i = 0; i < n; ++i)
    if (!fixed[i]) wanted += natural[i];
  size_t given = 0;
  for (size_t i = 0; i < n; ++i)
    if (!fixed[i]) given += width[i] = std::max<size_t>(1, left * natural[i] / wanted);
  for (size_t i = 0; i < n && given < left; ++i)
    if (!fixed[i]) ++width[i], ++given;
  // The one column each that a tiny share rounds up to can overdraw: the widest give it back.
  while (given > left) {
    size_t widest = 0;
    for (size_t i = 1; i < n; ++i)
      if (width[i] > width[widest]) widest = i;
    if (width[widest] <= 1) break;
    --width[widest], --given;
  }
  return width;
}

std::string Aligned(const std::string& text, size_t width, CellAlign align, int format) {
  const size_t used = TextColumns(text, format);
  const size_t gap = width > used ? width - used : 0;
  const size_t before = align == CellAlign::Right ? gap : align == CellAlign::Centre ? gap / 2 : 0;
  return std::string(before, ' ') + text + std::string(gap - before, ' ');
}

std::string Rule(const std::vector<size_t>& widths, uint8_t left, uint8_t join, uint8_t right, int format) {
  std::string line = LayoutGlyph(left, format);
  for (size_t i = 0; i < widths.size(); ++i) {
    line += RepeatedGlyph(Horizontal, widths[i] + 2, format);
    line += LayoutGlyph(i + 1 < widths.size() ? join : right, format);
  }
  return line;
}

}  // namespace

std::vector<std::string> DrawTable(const MarkdownTable& table, int width, bool& fits, int format) {
  size_t columns = table.Align.size();
  for (const auto& row : table.Rows) columns = std::max(columns, row.size());
  if (columns == 0) return {};

  std::vector<size_t> natural(columns, 1);
  for (const auto& row : table.Rows)
    for (size_t c = 0; c < row.size(); ++c) natural[c] = std::max(natural[c], TextColumns(row[c], format));
  // Each column takes a space either side of its text and a frame line on its right.
  const size_t frame = 3 * columns + 1;
  fits = static_cast<size_t>(width) >= frame + columns;
  size_t total = frame;
  for (size_t w : natural) total += w;
  const std::vector<size_t> widths = total <= static_cast<size_t>(width) ? natural
                                     : fits ? FitColumns(natural, static_cast<size_t>(width) - frame)
                                            : std::vector<size_t>(columns, 1);

  std::vector<std::string> lines;
  lines.push_back(Rule(widths, TopLeft, TopJoin, TopRight, format));
  for (size_t r = 0; r < table.Rows.size(); ++r) {
    if (r == table.HeaderRows && r > 0) lines.push_back(Rule(widths, MidLeft, MidJoin, MidRight, format));
    std::vector<std::vector<std::string>> cells(columns);
    size_t height = 1;
    for (size_t c = 0; c < columns; ++c) {
      const std::string text = c < table.Rows[r].size() ? table.Rows[r][c] : std::string();
      if (!text.empty()) cells[c] = WrapLine(text, static_cast<int>(widths[c]), format);
      height = std::max(height, cells[c].size());
    }
    for (size_t k = 0; k < height; ++k) {
      std::string line = LayoutGlyph(Vertical, format);
      for (size_t c = 0; c < columns; ++c) {
        const CellAlign align = c < table.Align.size() ? table.Align[c] : CellAlign::Left;
        line += ' ' + Aligned(k < cells[c].size() ? cells[c][k] : std::string(), widths[c], align, format) + ' ';
        line += LayoutGlyph(Vertical, format);
      }
      lines.push_back(std::move(line));
    }
  }
  lines.push_back(Rule(widths, BottomLeft, BottomJoin, BottomRight, format));
  return lines;
}
