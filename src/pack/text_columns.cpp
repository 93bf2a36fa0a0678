// Column counts and line breaking by display columns, over pack/unicode_rules.h.
#include "pack/text_columns.h"

#include "pack/unicode_rules.h"
#include "text/glyphs.h"
#include "text/utf8.h"

namespace {

// One character with the zero-width characters that join it: what a line is never split
// inside.
struct Cluster {
  size_t At, Length, Columns;
  bool Space;
};

std::vector<Cluster> Clusters(const std::string& utf8) {
  std::vector<Cluster> out;
  for (size_t i = 0; i < utf8.size();) {
    char32_t c;
    const size_t n = DecodeUtf8Step(utf8.data(), i, utf8.size(), c);
    const int w = c == InvalidUtf8 ? 1 : IcuCharColumns(c);
    if (w == 0 && !out.empty()) {
      out.back().Length += n;
    } else {
      out.push_back({i, n, w < 0 ? size_t(1) : size_t(w), c == ' '});
    }
    i += n;
  }
  return out;
}

}  // namespace

size_t Utf8Columns(const std::string& utf8) {
  size_t columns = 0;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {  // most of any text
      ++columns;
      ++i;
      continue;
    }
    char32_t c;
    i += DecodeUtf8Step(utf8.data(), i, utf8.size(), c);
    const int w = c == InvalidUtf8 ? 1 : IcuCharColumns(c);
    columns += w < 0 ? 1 : size_t(w);
  }
  return columns;
}

size_t TextColumns(const std::string& text, int format) { return format == Format2 ? Utf8Columns(text) : text.size(); }

std::string CutColumns(const std::string& text, size_t columns, int format, size_t maxBytes) {
  if (format != Format2) return text.substr(0, std::min(columns, maxBytes));
  size_t used = 0, end = 0;
  for (const Cluster& c : Clusters(text)) {
    if (used + c.Columns > columns || c.At + c.Length > maxBytes) break;
    used += c.Columns;
    end = c.At + c.Length;
  }
  return text.substr(0, end);
}

std::vector<std::string> WrapUtf8Line(const std::string& line, int width) {
  std::vector<std::string> out;
  const std::vector<Cluster> clusters = Clusters(line);
  const size_t n = clusters.size(), w = static_cast<size_t>(width);
  auto bytesOf = [&](size_t from, size_t to) {
    const size_t begin = clusters[from].At;
    const size_t end = to < n ? clusters[to].At : line.size();
    return line.substr(begin, end - begin);
  };
  size_t start = 0;
  for (;;) {
    // The first cluster that does not fit behind start.
    size_t over = start, used = 0;
    while (over < n && used + clusters[over].Columns <= w) used += clusters[over++].Columns;
    if (over == n) break;
    // A space at the width itself is a break too: the first part is then exactly full.
    size_t brk = 0;
    for (size_t i = over; i > start; --i) {
      if (!clusters[i].Space) continue;
      size_t end = i;
      while (end > start && clusters[end - 1].Space) --end;
      if (end > start) {
        brk = i;
        out.push_back(bytesOf(start, end));
        break;
      }
    }
    if (brk == 0) {
      // A character wider than the whole width still goes on a line of its own.
      if (over == start) ++over;
      out.push_back(bytesOf(start, over));
      start = over;
      if (start == n) return out;
      continue;
    }
    start = brk;
    while (start < n && clusters[start].Space) ++start;
    if (start == n) return out;
  }
  out.push_back(start < n ? bytesOf(start, n) : std::string());
  return out;
}

std::string LayoutGlyph(uint8_t cp437, int format) {
  if (format != Format2) return std::string(1, static_cast<char>(cp437));
  std::string out;
  AppendUtf8(out, Cp437ToUnicode[cp437]);
  return out;
}

std::string RepeatedGlyph(uint8_t cp437, size_t count, int format) {
  const std::string glyph = LayoutGlyph(cp437, format);
  std::string out;
  out.reserve(glyph.size() * count);
  for (size_t i = 0; i < count; ++i) out += glyph;
  return out;
}

std::string MessageText(const std::string& text, int format) {
  return format == Format2 ? text : std::string(Utf8FromCp437(text));
}
