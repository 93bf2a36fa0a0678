// std::string preparation: line ends, tabs, control characters, conversion to code page 437 and
// wrapping, with the warnings that an author needs to find each replaced character.
#include "pack/prepare_text.h"

#include <cstdio>

#include "pack/compose_text.h"
#include "pack/cp437_convert.h"
#include "pack/input_decode.h"
#include "pack/transliterate.h"
#include "pack/unicode_rules.h"
#include "store/format.h"
#include "text/glyphs.h"

namespace {

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

// What was replaced on one source line, each kind named once.
struct LineIssues {
  std::vector<std::string> Items;
  void Add(const std::string& item) {
    // A repeated item is dropped, and the others stay in the order in which they first occurred on
    // the line.
    for (const std::string& i : Items)
      if (i == item) return;
    Items.push_back(item);
  }
};

std::string Describe(const LineIssues& issues) {
  std::string text;
  // Four items at most are spelt out; six give the first four and "and 2 more".
  const size_t shown = issues.Items.size() < 4 ? issues.Items.size() : 4;
  for (size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + issues.Items[i];
  if (shown < issues.Items.size()) text += " and " + std::to_string(issues.Items.size() - shown) + " more";
  return text + " written as \"?\"";
}

bool IsSpace(char c) { return c == ' '; }

}  // namespace

// In format 1 a byte is a column. "hello world" at width 5 has its space at index 5, so it gives
// "hello" and "world". An empty line gives one empty part, which keeps blank lines in the
// document.
std::vector<std::string> WrapLine(const std::string& line, int width, int format) {
  if (format == Format2) return WrapUtf8Line(line, width);
  std::vector<std::string> out;
  const size_t w = static_cast<size_t>(width);
  size_t start = 0;
  while (line.size() - start > w) {
    // A space at the width itself is a break too: the first part is then exactly full.
    size_t brk = 0;
    // The loop's condition keeps start + w inside the line, so line[i] can be read. i stays above
    // start, so a break that is found is at least 1 and brk == 0 can mean that there was none.
    for (size_t i = start + w; i > start; --i) {
      if (!IsSpace(line[i])) continue;
      // The whole run of spaces before the break is trimmed from the first part. If the run
      // reaches back to start, nothing would be left of that part, so this space does not count: "
      // abcdefgh" at width 5 is cut into "   ab", "cdefg" and "h".
      size_t end = i;
      while (end > start && IsSpace(line[end - 1])) --end;
      if (end > start) {
        brk = i;
        out.push_back(line.substr(start, end - start));
        break;
      }
    }
    if (brk == 0) {
      // The width has to be at least 1 here, or start would not advance and the loop would not
      // end.
      out.push_back(line.substr(start, w));
      start += w;
      continue;
    }
    start = brk;
    while (start < line.size() && IsSpace(line[start])) ++start;
    // Only spaces were left after the break, so no empty part is added for them.
    if (start == line.size()) return out;
  }
  out.push_back(line.substr(start));
  return out;
}

std::vector<std::string> PrepareText(std::vector<char32_t> input, const PrepareOptions& options,
                              const std::string& sourceName, std::vector<std::string>& warnings) {
  const bool utf8 = options.Format == Format2;
  // Only one of the two reports is filled, depending on the format; both are described at the end,
  // and an empty description adds no warning.
  TransliterationReport transliterated;
  DroppedMarks dropped;
  std::vector<char32_t> chars;
  if (utf8) {
    ComposeText(input, dropped);
    chars.swap(input);
  } else {
    chars = TransliterateLacking(input, transliterated);
  }

  std::vector<std::string> lines;
  std::string line;
  size_t columns = 0;  // of line so far, in format 2, for the tab stops
  bool open = false;  // anything since the last line end
  int sourceLine = 1;
  int warnedLines = 0, unwarnedLines = 0;
  LineIssues issues;

  auto replace = [&](const std::string& what) {
    line.push_back('?');
    ++columns;
    issues.Add(what);
  };
  // A character whose width is reported as negative counts as one column, so that columns cannot
  // wrap around below zero.
  auto appendUtf8 = [&](char32_t c) {
    AppendUtf8(line, c);
    const int w = IcuCharColumns(c);
    columns += w < 0 ? 1 : size_t(w);
  };
  // Runs before sourceLine moves on, so the warning carries the number of the line that had the
  // characters. Past MaxWarnedLines the line is only counted, but its items are cleared all the
  // same, or they would show up under the next line.
  auto flushIssues = [&] {
    if (issues.Items.empty()) return;
    if (warnedLines < MaxWarnedLines) {
      warnings.push_back(sourceName + ":" + std::to_string(sourceLine) + ": " + Describe(issues));
      ++warnedLines;
    } else {
      ++unwarnedLines;
    }
    issues.Items.clear();
  };
  // Ends the line in the output; a form feed alone does not move on to the next source line.
  auto endLine = [&](bool nextSourceLine) {
    // One source line can become several document lines, so warnings go by sourceLine and not by
    // the size of lines.
    for (std::string& part : WrapLine(line, options.Width, options.Format)) lines.push_back(std::move(part));
    line.clear();
    columns = 0;
    open = false;
    // After a lone form feed the issues stay pending, and both halves of the source line share one
    // warning.
    if (!nextSourceLine) return;
    flushIssues();
    ++sourceLine;
  };

  const size_t n = chars.size();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = chars[i];
    if (c == '\r' || c == '\n' || c == 0x85 || c == 0x2028 || c == 0x2029) {
      // CR LF is taken as one line end; otherwise each would add a blank line and put the line
      // numbers in the warnings out of step.
      if (c == '\r' && i + 1 < n && chars[i + 1] == '\n') ++i;
      endLine(true);
      continue;
    }
    if (c == '\f') {
      // A form feed with CR LF behind it ends one line, not two, and counts as the end of the
      // source line.
      const bool lineEndFollows = i + 1 < n && (chars[i + 1] == '\r' || chars[i + 1] == '\n');
      if (lineEndFollows) {
        ++i;
        if (chars[i] == '\r' && i + 1 < n && chars[i + 1] == '\n') ++i;
      }
      endLine(lineEndFollows);
      continue;
    }
    // Set even for characters that end up as "?", so a last line without a line end is still
    // written out after the loop.
    open = true;
    if (c >= 0x20 && c < 0x7F) {
      // Printable ASCII is its own code page 437 byte: most of any text.
      line.push_back(static_cast<char>(c));
      ++columns;
    } else if (utf8) {
      if (c == '\t') {
        const size_t tab = static_cast<size_t>(options.TabSize);
        // At column 10 with a tab size of 8 this adds 8 - 2 = 6 spaces, up to column 16; exactly
        // on a stop it adds a full 8.
        line.append(tab - columns % tab, ' ');
        columns += tab - columns % tab;
      } else if (c >= RawCp437Base && c < RawCp437Base + 256) {
        appendUtf8(Cp437ToUnicode[c - RawCp437Base]);  // what the PC shows for the byte
      } else if (c == InvalidUtf8) {
        replace("malformed UTF-8");
      } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
        replace("control character " + CodePointName(c));
      } else {
        appendUtf8(c);
      }
    } else if (c == '\t') {
      // In format 1 the line holds one byte for each column, so its size serves as the column.
      line.append(static_cast<size_t>(options.TabSize) - line.size() % static_cast<size_t>(options.TabSize), ' ');
    } else if (c >= RawCp437Base && c < RawCp437Base + 256) {
      const uint8_t b = static_cast<uint8_t>(c - RawCp437Base);
      // The byte would pass for a line end once the lines are packed, so it cannot stay in the
      // text.
      if (b == EndOfLine)
        replace("byte 0xEA (the reader's end-of-line code)");
      else
        line.push_back(static_cast<char>(b));
    } else if (c == InvalidUtf8) {
      replace("malformed UTF-8");
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      replace("control character " + CodePointName(c));
    } else {
      std::string form;
      if (AppendCp437(c, form) == Cp437Match::None) {
        replace(CodePointName(c) + " (no code page 437 form)");
        continue;
      }
      // The form can be several bytes long, and each is checked by itself for the end-of-line
      // byte.
      for (char b : form) {
        if (static_cast<uint8_t>(b) == EndOfLine)
          replace(CodePointName(c) + " (0xEA, the reader's end-of-line code)");
        else
          line.push_back(b);
      }
    }
  }
  if (open) endLine(true);
  // Still needed after endLine: when the input ends in a lone form feed, open is false but the
  // issues of that source line are pending.
  flushIssues();
  if (unwarnedLines > 0)
    warnings.push_back(sourceName + ": " + std::to_string(unwarnedLines) + " more lines with characters written as \"?\"");
  const std::string droppedNote = DescribeDroppedMarks(dropped);
  if (!droppedNote.empty()) warnings.push_back(sourceName + ": " + droppedNote);
  const std::string transliterationNote = DescribeTransliteration(transliterated);
  if (!transliterationNote.empty()) warnings.push_back(sourceName + ": " + transliterationNote);
  return lines;
}
