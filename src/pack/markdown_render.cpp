// Rendering Markdown through md4c's callbacks: blocks arrive as they open and close, their text
// in pieces between; the renderer keeps the stack of quotes and list items from which every
// line's left margin comes, and lays each block out as it closes.
#include "pack/markdown.h"

#include <md4c.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "pack/compose_text.h"
#include "pack/cp437_convert.h"
#include "pack/markdown_entities.h"
#include "pack/markdown_table.h"
#include "pack/text_columns.h"
#include "pack/transliterate.h"
#include "pack/unicode_rules.h"
#include "text/glyphs.h"
#include "store/format.h"

namespace {

// The layout's pictures as code page 437 bytes; format 2 draws the same in Unicode.
constexpr uint8_t QuoteBar = 0xB3;    // │
constexpr uint8_t Bullet = 0x07;      // •
constexpr uint8_t DoubleRule = 0xCD;  // ═
constexpr uint8_t SingleRule = 0xC4;  // ─

constexpr size_t CodeIndent = 4;
// However deep quotes and lists nest, a line keeps this much room for its text.
constexpr size_t MinContentWidth = 10;
constexpr size_t MaxNamedReplacements = 4;
constexpr size_t MaxQuotedLength = 40;

struct Container {
  bool Quote = false;  // else a list item
  std::string Marker;         // an item's "• " or "3. "
  bool MarkerPending = false;
};

struct ListState {
  bool Ordered = false;
  unsigned Next = 1;
  char Delimiter = '.';
  bool Tight = false;
};

struct OpenLink {
  std::string Href;  // UTF-8
  size_t Piece = 0, Offset = 0;  // where the link's text begins
};

struct Renderer {
  int Format = Format1;  // code page 437 lines, or UTF-8 ones laid out by display columns
  size_t Width = 80;
  size_t TabSize = 8;
  MarkdownDocument Out;
  std::vector<Container> Containers;
  std::vector<ListState> Lists;
  bool BlankPending = false;  // a blank line goes in front of the next line put out

  // The text of the paragraph, heading, list item or cell being read: one piece a line, as
  // hard line breaks divide it. An implicit paragraph is the text of a tight list's item.
  bool InlineOpen = false, InlineImplicit = false;
  std::vector<std::string> Pieces;
  unsigned HeadingLevel = 0;
  bool FirstHeadingTaken = false;
  std::vector<OpenLink> Links;
  std::vector<std::pair<size_t, size_t>> Images;  // where each open image's alternative text begins

  bool InCode = false, InHtmlBlock = false;
  std::string Verbatim;  // a code or HTML block's text, UTF-8

  bool InTable = false;
  MarkdownTable Table;

  std::vector<std::string> SectionLinks;  // the addresses numbered since the last heading
  std::unordered_map<std::string, size_t> SectionLinkIndex;  // each of them, to its place there
  size_t LinksBefore = 0;

  TransliterationReport Transliterated;
  DroppedMarks Dropped;  // format 2: counted as the input is composed
  size_t Replaced = 0;
  std::vector<std::string> ReplacedNames;
  size_t CutCodeLines = 0;
  std::string FirstCutLine;
  size_t CutTables = 0;
};

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

void NoteReplaced(Renderer& r, const std::string& what) {
  ++r.Replaced;
  if (r.ReplacedNames.size() < MaxNamedReplacements &&
      std::find(r.ReplacedNames.begin(), r.ReplacedNames.end(), what) == r.ReplacedNames.end())
    r.ReplacedNames.push_back(what);
}

// md4c's UTF-8 in code page 437. Verbatim text keeps its spaces and expands its tabs from
// the start of the text; other text has a space for a tab.
// In format 2 the text stays UTF-8 (composed as the input was read), and tabs go to stops
// counted in display columns.
std::string Convert(Renderer& r, const std::string& utf8, bool verbatim) {
  std::string out;
  const bool unicode = r.Format == Format2;
  const std::vector<char32_t> decoded = DecodeInput(utf8, InputEncoding::Utf8);
  size_t columns = 0;
  for (char32_t c : unicode ? decoded : TransliterateLacking(decoded, r.Transliterated)) {
    if (c == '\t') {
      const size_t at = unicode ? columns : out.size();
      const size_t n = verbatim ? r.TabSize - at % r.TabSize : 1;
      out.append(n, ' ');
      columns += n;
    } else if (c == '\r' || c == '\n') {
      out.push_back(' ');
      ++columns;
    } else if (c == InvalidUtf8) {
      out.push_back('?');
      ++columns;
      NoteReplaced(r, "malformed UTF-8");
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      out.push_back('?');
      ++columns;
      NoteReplaced(r, "control character " + CodePointName(c));
    } else if (unicode) {
      AppendUtf8(out, c);
      const int w = IcuCharColumns(c);
      columns += w < 0 ? 1 : size_t(w);
    } else {
      std::string form;
      if (AppendCp437(c, form) == Cp437Match::None || form.find(static_cast<char>(EndOfLine)) != std::string::npos) {
        out.push_back('?');
        NoteReplaced(r, CodePointName(c));
      } else {
        out += form;
      }
    }
  }
  return out;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Joined(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& p : pieces)
    if (!p.empty()) out += (out.empty() ? "" : " ") + p;
  return out;
}

// Capitals for a level-1 heading: a to z, the code page's accented letters that have a
// capital, and the others as their plain capital.
std::string Capitals(std::string text, int format) {
  if (format == Format2) {
    // Unicode's simple upper case, character by character.
    std::string upper;
    std::vector<char32_t> chars;
    DecodeUtf8(text, 0, text.size(), chars);
    for (char32_t c : chars) AppendUtf8(upper, c == InvalidUtf8 ? U'?' : static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
    return upper;
  }
  static const char* const Pairs =
      "\x87\x80\x81\x9A\x82\x90\x84\x8E\x86\x8F\x91\x92\x94\x99\xA4\xA5"
      "\x85" "A\x83" "A\xA0" "A\x8A" "E\x88" "E\x89" "E\x8D" "I\xA1" "I\x8C" "I\x8B" "I"
      "\x95" "O\xA2" "O\x93" "O\x97" "U\xA3" "U\x96" "U\x98" "Y";
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
      continue;
    }
    for (const char* p = Pairs; *p; p += 2)
      if (*p == c) {
        c = p[1];
        break;
      }
  }
  return text;
}

// --- lines out ---

std::string Prefix(const Renderer& r, bool blankLine) {
  std::string prefix;
  for (const Container& c : r.Containers) {
    if (c.Quote)
      prefix += LayoutGlyph(QuoteBar, r.Format) + " ";
    else
      prefix += c.MarkerPending && !blankLine ? c.Marker : std::string(TextColumns(c.Marker, r.Format), ' ');
  }
  const size_t room = r.Width > MinContentWidth ? r.Width - MinContentWidth : 0;
  return CutColumns(prefix, room, r.Format);
}

size_t ContentWidth(const Renderer& r) { return r.Width - TextColumns(Prefix(r, false), r.Format); }

// The blank line between two blocks takes the margin of the containers around both: it is put
// out before a quote opens, and otherwise in front of the next line.
void EmitPendingBlank(Renderer& r) {
  if (r.BlankPending && !r.Out.Lines.empty()) r.Out.Lines.push_back(TrimRight(Prefix(r, true)));
  r.BlankPending = false;
}

void EmitLine(Renderer& r, const std::string& content) {
  EmitPendingBlank(r);
  r.Out.Lines.push_back(CutColumns(TrimRight(Prefix(r, false) + content), r.Width, r.Format));
  for (Container& c : r.Containers) c.MarkerPending = false;
}

void EmitWrapped(Renderer& r, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    for (const std::string& line : WrapLine(piece, static_cast<int>(ContentWidth(r)), r.Format)) EmitLine(r, line);
  }
}

// --- inline text ---

// Links and images never reach from one block into the next, even where md4c's spans do not
// pair up.
void OpenInline(Renderer& r, bool implicit) {
  r.InlineOpen = true;
  r.InlineImplicit = implicit;
  r.Pieces.assign(1, std::string());
  r.Links.clear();
  r.Images.clear();
}

void EnsureInline(Renderer& r) {
  if (!r.InlineOpen) OpenInline(r, true);
}

// Runs of spaces and the spaces at the start of a line come out as one and none.
void AddInline(Renderer& r, const std::string& text) {
  EnsureInline(r);
  for (char c : text) {
    std::string& piece = r.Pieces.back();
    if (c != ' ')
      piece.push_back(c);
    else if (!piece.empty() && piece.back() != ' ')
      piece.push_back(' ');
  }
}

void HardBreak(Renderer& r) {
  EnsureInline(r);
  r.Pieces.back() = TrimRight(r.Pieces.back());
  r.Pieces.emplace_back();
}

std::vector<std::string> TakeInline(Renderer& r) {
  std::vector<std::string> pieces;
  for (const std::string& p : r.Pieces) pieces.push_back(TrimRight(p));
  r.Pieces.clear();
  r.InlineOpen = false;
  r.Links.clear();
  r.Images.clear();
  return pieces;
}

// The text of a tight list's item ends where a block begins inside the item.
void FlushImplicit(Renderer& r) {
  if (r.InlineOpen && r.InlineImplicit) EmitWrapped(r, TakeInline(r));
}

// --- links ---

std::string AttributeText(const MD_ATTRIBUTE& a) {
  std::string out;
  for (size_t i = 0; a.size > 0 && a.substr_offsets[i] < a.size; ++i) {
    std::string part(a.text + a.substr_offsets[i], a.substr_offsets[i + 1] - a.substr_offsets[i]);
    if (a.substr_types[i] == MD_TEXT_ENTITY) {
      if (const char32_t c = EntityCharacter(part)) {
        part.clear();
        AppendUtf8(part, c);
      }
    } else if (a.substr_types[i] == MD_TEXT_NULLCHAR) {
      part = "\xEF\xBF\xBD";
    }
    out += part;
  }
  return out;
}

std::string TextSince(const Renderer& r, size_t piece, size_t offset) {
  std::vector<std::string> parts;
  for (size_t i = piece; i < r.Pieces.size(); ++i)
    parts.push_back(i == piece ? r.Pieces[i].substr(std::min(offset, r.Pieces[i].size())) : r.Pieces[i]);
  std::string text = Joined(parts);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return TrimRight(text);
}

void CloseLink(Renderer& r) {
  const OpenLink link = r.Links.back();
  r.Links.pop_back();
  // A link that shows its own address (an autolink) needs no number.
  const std::string text = MessageText(TextSince(r, link.Piece, link.Offset), r.Format);
  if (link.Href.empty() || (!text.empty() && (link.Href == text || link.Href == "mailto:" + text))) return;
  // A look-up, not a search of the list: a section may hold a hundred thousand links.
  const auto [at, added] = r.SectionLinkIndex.try_emplace(link.Href, r.SectionLinks.size());
  if (added) r.SectionLinks.push_back(link.Href);
  const size_t index = at->second;
  AddInline(r, " [" + std::to_string(r.LinksBefore + index + 1) + "]");
}

// The numbered addresses at the end of a section, each "[n] address" with the address wrapped
// under itself.
void FlushLinks(Renderer& r) {
  if (r.SectionLinks.empty()) return;
  r.BlankPending = true;
  for (size_t i = 0; i < r.SectionLinks.size(); ++i) {
    const std::string marker = "[" + std::to_string(r.LinksBefore + i + 1) + "] ";
    const size_t room = r.Width > marker.size() ? r.Width - marker.size() : 1;
    const std::vector<std::string> parts = WrapLine(Convert(r, r.SectionLinks[i], true), static_cast<int>(room), r.Format);
    for (size_t k = 0; k < parts.size(); ++k) EmitLine(r, (k == 0 ? marker : std::string(marker.size(), ' ')) + parts[k]);
  }
  r.LinksBefore += r.SectionLinks.size();
  r.SectionLinks.clear();
  r.SectionLinkIndex.clear();
  r.BlankPending = true;
}

// --- blocks ---

void CloseHeading(Renderer& r) {
  const std::vector<std::string> pieces = TakeInline(r);
  const std::string joined = Joined(pieces);
  if (joined.empty()) return;
  if (r.HeadingLevel == 1 && !r.FirstHeadingTaken) {
    r.Out.FirstHeading = joined;
    r.FirstHeadingTaken = true;
  }
  std::vector<std::string> lines;
  for (const std::string& piece : pieces)
    if (!piece.empty())
      for (const std::string& line : WrapLine(r.HeadingLevel == 1 ? Capitals(piece, r.Format) : piece,
                                              static_cast<int>(ContentWidth(r)), r.Format))
        lines.push_back(line);
  size_t longest = 0;
  for (const std::string& line : lines) {
    longest = std::max(longest, TextColumns(line, r.Format));
    EmitLine(r, line);
  }
  if (r.HeadingLevel <= 2) EmitLine(r, RepeatedGlyph(r.HeadingLevel == 1 ? DoubleRule : SingleRule, longest, r.Format));
  r.BlankPending = true;
}

std::vector<std::string> VerbatimLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Code is never wrapped: a line too long for the screen is cut, and the author told.
void CloseCode(Renderer& r) {
  const size_t width = ContentWidth(r);
  const size_t indent = std::min(CodeIndent, width / 4);
  for (const std::string& source : VerbatimLines(r.Verbatim)) {
    const std::string code = Convert(r, source, true);
    std::string line = std::string(indent, ' ') + code;
    if (TextColumns(line, r.Format) > width) {
      if (r.CutCodeLines++ == 0) r.FirstCutLine = code;
      line = CutColumns(line, width, r.Format);
    }
    EmitLine(r, line);
  }
  r.Verbatim.clear();
  r.BlankPending = true;
}

void CloseHtmlBlock(Renderer& r) {
  for (const std::string& source : VerbatimLines(r.Verbatim)) {
    const std::string text = TrimRight(Convert(r, source, true));
    if (text.empty()) {
      EmitLine(r, text);
      continue;
    }
    for (const std::string& line : WrapLine(text, static_cast<int>(ContentWidth(r)), r.Format)) EmitLine(r, line);
  }
  r.Verbatim.clear();
  r.BlankPending = true;
}

void CloseTable(Renderer& r) {
  bool fits = true;
  for (const std::string& line : DrawTable(r.Table, static_cast<int>(ContentWidth(r)), fits, r.Format)) EmitLine(r, line);
  if (!fits) ++r.CutTables;
  r.Table = MarkdownTable();
  r.BlankPending = true;
}

// --- md4c's callbacks ---

int EnterBlock(MD_BLOCKTYPE type, void* detail, void* userdata) {
  Renderer& r = *static_cast<Renderer*>(userdata);
  if (type != MD_BLOCK_DOC && type != MD_BLOCK_TH && type != MD_BLOCK_TD) FlushImplicit(r);
  switch (type) {
    case MD_BLOCK_QUOTE:
      EmitPendingBlank(r);
      r.Containers.push_back({true, std::string(), false});
      break;
    case MD_BLOCK_UL: {
      ListState list;
      list.Tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight != 0;
      r.Lists.push_back(list);
      break;
    }
    case MD_BLOCK_OL: {
      const MD_BLOCK_OL_DETAIL* d = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
      ListState list;
      list.Ordered = true;
      list.Next = d->start;
      list.Delimiter = d->mark_delimiter;
      list.Tight = d->is_tight != 0;
      r.Lists.push_back(list);
      break;
    }
    case MD_BLOCK_LI: {
      Container item;
      if (!r.Lists.empty() && r.Lists.back().Ordered)
        item.Marker = std::to_string(r.Lists.back().Next++) + r.Lists.back().Delimiter + " ";
      else
        item.Marker = LayoutGlyph(Bullet, r.Format) + " ";
      item.MarkerPending = true;
      r.Containers.push_back(item);
      break;
    }
    case MD_BLOCK_H:
      // A heading at the top level begins a section: the last one's addresses go before it.
      if (r.Containers.empty()) FlushLinks(r);
      r.HeadingLevel = static_cast<MD_BLOCK_H_DETAIL*>(detail)->level;
      OpenInline(r, false);
      break;
    case MD_BLOCK_P: OpenInline(r, false); break;
    case MD_BLOCK_CODE: r.InCode = true; break;
    case MD_BLOCK_HTML: r.InHtmlBlock = true; break;
    case MD_BLOCK_TABLE: r.InTable = true; break;
    case MD_BLOCK_TR: r.Table.Rows.emplace_back(); break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD: {
      if (r.Table.Rows.size() == 1) {
        const MD_ALIGN a = static_cast<MD_BLOCK_TD_DETAIL*>(detail)->align;
        r.Table.Align.push_back(a == MD_ALIGN_CENTER ? CellAlign::Centre
                                : a == MD_ALIGN_RIGHT ? CellAlign::Right
                                                      : CellAlign::Left);
      }
      OpenInline(r, false);
      break;
    }
    default: break;
  }
  return 0;
}

int LeaveBlock(MD_BLOCKTYPE type, void*, void* userdata) {
  Renderer& r = *static_cast<Renderer*>(userdata);
  switch (type) {
    case MD_BLOCK_DOC:
      FlushImplicit(r);
      FlushLinks(r);
      break;
    case MD_BLOCK_QUOTE:
      FlushImplicit(r);
      r.Containers.pop_back();
      r.BlankPending = true;
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      r.Lists.pop_back();
      // Inside a tight list's item a nested list runs straight on into the next item.
      r.BlankPending = r.Lists.empty() || !r.Lists.back().Tight;
      break;
    case MD_BLOCK_LI:
      FlushImplicit(r);
      if (r.Containers.back().MarkerPending) EmitLine(r, std::string());
      r.Containers.pop_back();
      break;
    case MD_BLOCK_HR:
      EmitLine(r, RepeatedGlyph(SingleRule, ContentWidth(r), r.Format));
      r.BlankPending = true;
      break;
    case MD_BLOCK_H: CloseHeading(r); break;
    case MD_BLOCK_P:
      EmitWrapped(r, TakeInline(r));
      r.BlankPending = true;
      break;
    case MD_BLOCK_CODE:
      r.InCode = false;
      CloseCode(r);
      break;
    case MD_BLOCK_HTML:
      r.InHtmlBlock = false;
      CloseHtmlBlock(r);
      break;
    case MD_BLOCK_THEAD: r.Table.HeaderRows = r.Table.Rows.size(); break;
    case MD_BLOCK_TH:
    case MD_BLOCK_TD:
      if (!r.Table.Rows.empty()) r.Table.Rows.back().push_back(Joined(TakeInline(r)));
      break;
    case MD_BLOCK_TABLE:
      r.InTable = false;
      CloseTable(r);
      break;
    default: break;
  }
  return 0;
}

int EnterSpan(MD_SPANTYPE type, void* detail, void* userdata) {
  Renderer& r = *static_cast<Renderer*>(userdata);
  EnsureInline(r);
  switch (type) {
    case MD_SPAN_A:
      if (r.Images.empty()) {
        OpenLink link;
        link.Href = AttributeText(static_cast<MD_SPAN_A_DETAIL*>(detail)->href);
        link.Piece = r.Pieces.size() - 1;
        link.Offset = r.Pieces.back().size();
        r.Links.push_back(link);
      }
      break;
    case MD_SPAN_IMG:
      AddInline(r, "[image: ");
      r.Images.push_back({r.Pieces.size() - 1, r.Pieces.back().size()});
      break;
    case MD_SPAN_DEL: AddInline(r, "~~"); break;
    default: break;  // emphasis, strong emphasis and code lose their marks
  }
  return 0;
}

int LeaveSpan(MD_SPANTYPE type, void*, void* userdata) {
  Renderer& r = *static_cast<Renderer*>(userdata);
  EnsureInline(r);
  switch (type) {
    case MD_SPAN_A:
      if (r.Images.empty() && !r.Links.empty()) CloseLink(r);
      break;
    case MD_SPAN_IMG: {
      // md4c can close a span it never opened (a link inside an image's address): such a
      // close is passed over.
      if (r.Images.empty()) break;
      const auto start = r.Images.back();
      r.Images.pop_back();
      std::string& piece = r.Pieces.back();
      const std::string opening = "[image: ";
      const bool noText = start.first == r.Pieces.size() - 1 && start.second == piece.size() &&
                          piece.size() >= opening.size() &&
                          piece.compare(piece.size() - opening.size(), opening.size(), opening) == 0;
      if (noText) piece.erase(piece.size() - 2);
      piece = TrimRight(piece);
      piece += "]";
      break;
    }
    case MD_SPAN_DEL:
      r.Pieces.back() = TrimRight(r.Pieces.back());
      AddInline(r, "~~");
      break;
    default: break;
  }
  return 0;
}

int TakeText(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* userdata) {
  Renderer& r = *static_cast<Renderer*>(userdata);
  const std::string chunk(text, size);
  if (r.InCode || r.InHtmlBlock) {
    r.Verbatim += type == MD_TEXT_NULLCHAR ? "\xEF\xBF\xBD" : chunk;
    return 0;
  }
  switch (type) {
    case MD_TEXT_NULLCHAR:
      AddInline(r, "?");
      NoteReplaced(r, "NUL");
      break;
    case MD_TEXT_BR:
      if (r.InTable)
        AddInline(r, " ");
      else
        HardBreak(r);
      break;
    case MD_TEXT_SOFTBR: AddInline(r, " "); break;
    case MD_TEXT_ENTITY: {
      std::string character;
      if (const char32_t c = EntityCharacter(chunk)) AppendUtf8(character, c);
      AddInline(r, Convert(r, character.empty() ? chunk : character, false));
      break;
    }
    default: AddInline(r, Convert(r, chunk, false)); break;
  }
  return 0;
}

// The input as UTF-8 for md4c, which reads Markdown's marks in any ASCII-based encoding but
// hands the text over as it finds it.
// In format 2 the input is composed to NFC first, with the marks left over dropped: malformed
// UTF-8 goes on as the byte 0xFF, which no UTF-8 holds, so that it is still found and named.
std::string Utf8Input(const std::string& bytes, InputEncoding encoding, int format, DroppedMarks& dropped) {
  if (encoding == InputEncoding::Utf8 && format != Format2)
    return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
  std::vector<char32_t> chars = DecodeInput(bytes, encoding);
  if (format == Format2) ComposeText(chars, dropped);
  std::string utf8;
  utf8.reserve(bytes.size());
  for (char32_t c : chars) {
    if (c >= RawCp437Base && c < RawCp437Base + 256) c = Cp437ToUnicode[c - RawCp437Base];
    if (c == InvalidUtf8)
      utf8.push_back('\xFF');
    else
      AppendUtf8(utf8, c);
  }
  return utf8;
}

std::string Plural(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

void Warn(const Renderer& r, const std::string& sourceName, std::vector<std::string>& warnings) {
  const std::string droppedNote = DescribeDroppedMarks(r.Dropped);
  if (!droppedNote.empty()) warnings.push_back(sourceName + ": " + droppedNote);
  const std::string transliterated = DescribeTransliteration(r.Transliterated);
  if (!transliterated.empty()) warnings.push_back(sourceName + ": " + transliterated);
  if (r.Replaced > 0) {
    std::string names;
    for (const std::string& n : r.ReplacedNames) names += (names.empty() ? "" : ", ") + n;
    warnings.push_back(sourceName + ": " + Plural(r.Replaced, "character", "characters") + " written as \"?\" (" + names +
                       (r.Replaced > r.ReplacedNames.size() ? ", ..." : "") + ")");
  }
  if (r.CutCodeLines > 0)
    warnings.push_back(sourceName + ": " + Plural(r.CutCodeLines, "line of code is", "lines of code are") +
                       " longer than the width of " + std::to_string(r.Width) + " and cut there, the first \"" +
                       MessageText(CutColumns(r.FirstCutLine, MaxQuotedLength, r.Format), r.Format) +
                       (TextColumns(r.FirstCutLine, r.Format) > MaxQuotedLength ? "...\"" : "\""));
  if (r.CutTables > 0)
    warnings.push_back(sourceName + ": " + Plural(r.CutTables, "table has", "tables have") +
                       " too many columns for the width of " + std::to_string(r.Width) + " and " +
                       (r.CutTables == 1 ? "is" : "are") + " cut there");
}

}  // namespace

bool IsMarkdownName(const std::string& path) {
  std::string lower;
  for (char c : path) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  auto endsWith = [&](const std::string& tail) {
    return lower.size() > tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  return endsWith(".md") || endsWith(".markdown");
}

bool RenderMarkdown(const std::string& bytes, InputEncoding encoding, const PrepareOptions& options,
                    const std::string& sourceName, MarkdownDocument& document, std::vector<std::string>& warnings,
                    std::string& error) {
  Renderer r;
  r.Format = options.Format;
  r.Width = static_cast<size_t>(options.Width);
  r.TabSize = static_cast<size_t>(options.TabSize);
  MD_PARSER parser{};
  parser.flags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH;
  parser.enter_block = EnterBlock;
  parser.leave_block = LeaveBlock;
  parser.enter_span = EnterSpan;
  parser.leave_span = LeaveSpan;
  parser.text = TakeText;
  const std::string input = Utf8Input(bytes, encoding, r.Format, r.Dropped);
  if (md_parse(input.data(), static_cast<MD_SIZE>(input.size()), &parser, &r) != 0) {
    error = sourceName + ": md4c could not read the Markdown (out of memory)";
    return false;
  }
  Warn(r, sourceName, warnings);
  document = std::move(r.Out);
  return true;
}
