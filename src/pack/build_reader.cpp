// The build: inputs to prepared lines, lines to parts, parts to packed documents, documents
// to one file.
#include "pack/build_reader.h"

#include <algorithm>
#include <filesystem>

#include "pack/compose_text.h"
#include "pack/container_write.h"
#include "pack/cp437_convert.h"
#include "pack/file_io.h"
#include "pack/format2_write.h"
#include "pack/input_decode.h"
#include "pack/markdown.h"
#include "pack/pack_text.h"
#include "pack/prepare_text.h"
#include "pack/split_document.h"
#include "pack/text_columns.h"
#include "pack/transliterate.h"
#include "store/file_sum.h"
#include "store/format.h"
#include "store/line_table.h"

namespace {

// Built up by appending: GCC 12 warns falsely (-Wrestrict) about "\"" + text + "\"".
std::string Quoted(const std::string& cp437) {
  std::string quoted = "\"";
  // Format 1 titles are held in code page 437 but messages are shown as UTF-8, so the title is
  // converted back first.
  quoted += Utf8FromCp437(cp437);
  quoted += '"';
  return quoted;
}

// The file's base name without its extension, cut to fit a title of at most limit.
std::string DefaultTitle(const std::string& path, size_t limit, std::vector<std::string>& messages) {
  const std::string stem = std::filesystem::path(path).stem().string();
  std::string title;
  TransliterationReport transliterated;
  for (char32_t c : TransliterateLacking(DecodeInput(stem, InputEncoding::Utf8), transliterated)) {
    // A file name is never refused for what it holds: control characters, malformed UTF-8 and
    // characters without a code page 437 form show as "?". The tests run in this order, so
    // AppendCp437 is not called for the first two kinds.
    if (c < 0x20 || c == InvalidUtf8 || AppendCp437(c, title) == Cp437Match::None) title.push_back('?');
  }
  // One byte is one character in code page 437, so size() is the length the limit speaks of.
  if (title.size() > limit) {
    messages.push_back("warning: " + path + ": the title " + Quoted(title) + " from the file name is cut to " +
                       std::to_string(limit) + " characters");
    title = CutText(title, limit);
  }
  return title;
}

}  // namespace

// Converts character by character, and refuses a title that is too long instead of cutting it as
// DefaultTitle does. The error names only the title; for a document's title BuildReaderFile puts
// the input's path in front. After a refusal title may hold the part converted so far.
bool TitleText(const std::string& utf8, size_t limit, std::string& title, std::vector<std::string>& messages,
               std::string& error) {
  title.clear();
  bool replaced = false;
  TransliterationReport transliterated;
  for (char32_t c : TransliterateLacking(DecodeInput(utf8, InputEncoding::Utf8), transliterated)) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      error = "the title \"" + utf8 + "\" holds a control character";
      return false;
    }
    // Cutting back to this length removes whatever a failed AppendCp437 left behind, so that a
    // character with no form becomes exactly one "?".
    const size_t before = title.size();
    if (c == InvalidUtf8 || AppendCp437(c, title) == Cp437Match::None) {
      title.resize(before);
      title.push_back('?');
      replaced = true;
    }
  }
  // The limit is held against the converted title, not the UTF-8 given: an "é" is two bytes there
  // but one here.
  if (title.size() > limit) {
    error = "the title \"" + utf8 + "\" has " + std::to_string(title.size()) + " characters; " +
            (limit == size_t(MaxTitleLength) ? "a document" : "a catalogue") + " title holds at most " +
            std::to_string(limit);
    return false;
  }
  if (replaced)
    messages.push_back("warning: the title \"" + utf8 + "\" has characters with no code page 437 form, written as \"?\"");
  return true;
}

// Works in the order decode, replace, compose, cut. Composing must come before cutting, since it
// can shorten the text: "e" followed by U+0301 becomes the single "é". The warnings quote the
// composed title, so they show the form that was packed or cut.
bool Utf8TitleText(const std::string& utf8, size_t columns, size_t bytes, std::string& title,
                   std::vector<std::string>& messages, std::string& error) {
  title.clear();
  std::vector<char32_t> chars;
  DecodeUtf8(utf8, 0, utf8.size(), chars);
  bool replaced = false;
  for (char32_t& c : chars) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      error = "the title \"" + utf8 + "\" holds a control character";
      return false;
    }
    // Replaced before ComposeText, which passes values beyond Unicode through as they are, so that
    // the composed text holds no such marker.
    if (c == InvalidUtf8) {
      c = U'?';
      replaced = true;
    }
  }
  DroppedMarks dropped;
  ComposeText(chars, dropped);
  std::string composed;
  for (char32_t c : chars) AppendUtf8(composed, c);
  if (replaced) messages.push_back("warning: the title \"" + composed + "\" held malformed UTF-8, written as \"?\"");
  if (dropped.Count > 0)
    messages.push_back("warning: the title \"" + composed + "\": " + std::to_string(dropped.Count) +
                       " combining marks that compose with no character were dropped");
  // Both limits apply, display columns and bytes. Cutting only takes text away, so a smaller size
  // than before is proof enough that something was cut.
  title = CutColumns(composed, columns, Format2, bytes);
  if (title.size() < composed.size())
    messages.push_back("warning: the title \"" + composed + "\" is cut to " + std::to_string(columns) + " columns: \"" +
                       title + "\"");
  return true;
}

namespace {
// Shared by the early check on line ends in PrepareDocumentLines and the exact one after
// SplitLines, so that both refusals read the same.
std::string TooManyDocuments() {
  return "more than " + std::to_string(MaxDocuments) + " documents in all (counting the parts of split ones); "
         "a reader holds at most " + std::to_string(MaxDocuments);
}
}  // namespace

bool PrepareDocumentLines(const std::string& path, const DocumentSettings& settings, std::vector<std::string>& lines,
                          std::vector<std::string>& messages, std::string& error, size_t roomForDocuments,
                          std::string* heading) {
  std::string bytes;
  const bool utf8 = settings.Format == Format2;
  if (!ReadWholeFile(path, bytes, error, utf8 ? MaxFormat2InputSize : MaxInputSize)) return false;
  // Every line end before the last of the text ends a line of its own (wrapping only adds
  // lines): a text with more of them than the documents left can hold is refused before it
  // is decoded and prepared.
  if (!utf8) {
    // Blank space, form feeds and Ctrl-Z bytes at the end of the file are left out, so that a
    // short text with a long blank tail is not refused for it. In "a\nb\n\n" the last text is at
    // index 2 and one line end is counted.
    const size_t lastText = bytes.find_last_not_of(" \t\r\n\f\x1a");
    const size_t lineEnds =
        lastText == std::string::npos ? 0 : static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + lastText, '\n'));
    // N line ends before the last text make at least N + 1 lines, hence >= and not >. With room
    // for 2 documents of 790 lines, 1580 line ends mean 1581 lines, one too many. With no room
    // left every input is refused here, even an empty one.
    if (lineEnds >= roomForDocuments * size_t(MaxLines)) {
      error = TooManyDocuments();
      return false;
    }
  }
  PrepareOptions options;
  options.Width = settings.Width;
  options.TabSize = settings.TabSize;
  options.Format = settings.Format;
  std::vector<std::string> warnings;
  // A Markdown setting given either way wins over the file's name, so a .md file can be packed as
  // plain text.
  if (settings.Markdown.value_or(IsMarkdownName(path))) {
    MarkdownDocument document;
    if (!RenderMarkdown(bytes, settings.Encoding, options, path, document, warnings, error)) return false;
    lines = std::move(document.Lines);
    // Plain text leaves heading untouched. The callers pass in an empty string and take one that
    // is still empty to mean that there is no heading.
    if (heading) *heading = document.FirstHeading;
  } else {
    lines = PrepareText(DecodeInput(bytes, settings.Encoding), options, path, warnings);
  }
  // Reached only when preparing succeeded: the warnings gathered before a Markdown failure are not
  // passed on, only the error is.
  for (const std::string& w : warnings) messages.push_back("warning: " + w);
  return true;
}

namespace {

// The file's base name without its extension, as a format 2 title.
std::string DefaultUtf8Title(const std::string& path, size_t columns, size_t bytes, std::vector<std::string>& messages) {
  std::string stem;
  // What Utf8TitleText refuses in a title that was given, control characters, is turned into "?"
  // here, as malformed UTF-8 is, so a file name always yields a title.
  for (char32_t c : DecodeInput(std::filesystem::path(path).stem().string(), InputEncoding::Utf8))
    AppendUtf8(stem, c < 0x20 || (c >= 0x7F && c < 0xA0) || c == InvalidUtf8 ? U'?' : c);
  DroppedMarks dropped;
  const std::string composed = ComposeUtf8(stem, dropped);
  const std::string title = CutColumns(composed, columns, Format2, bytes);
  if (title.size() < composed.size())
    messages.push_back("warning: " + path + ": the title \"" + composed + "\" from the file name is cut to " +
                       std::to_string(columns) + " columns");
  return title;
}

// Ends each line with a line feed, the last one too, so "ab" and "c" give the five bytes "ab\nc\n"
// and no lines give an empty text. The size is added up first so that the text is allocated once
// and not copied as it grows.
std::string JoinedText(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const std::string& l : lines) size += l.size() + 1;
  std::string text;
  text.reserve(size);
  for (const std::string& l : lines) {
    text += l;
    text.push_back('\n');
  }
  return text;
}

// Format 2: each input one document, never split, in UTF-8.
bool BuildFormat2File(const BuildRequest& request, const SettingChoices& common, const std::string& program,
                      BuildResult& result, std::vector<std::string>& messages, std::string& error) {
  // Each input makes exactly one document in this format, so the count can be checked before a
  // file is read.
  if (request.Inputs.size() > size_t(MaxDocuments)) {
    error = std::to_string(request.Inputs.size()) + " documents; a reader holds at most " + std::to_string(MaxDocuments);
    return false;
  }
  // For a single input from the command line, the title option there names the document. Otherwise
  // a document takes a title only from its own settings, and the common title goes to the
  // catalogue alone.
  const bool oneTextInput = !request.FromManifest && request.Inputs.size() == 1;
  std::vector<Format2Document> documents;
  for (const BuildInput& input : request.Inputs) {
    // A fresh copy for each input, so that one document's settings do not carry over to the next.
    SettingChoices choices = common;
    Overlay(choices, input.Settings);
    Format2Document d;
    d.Settings = ResolveDocument(choices);
    // The format was chosen from the common settings for the whole file, so an input's own
    // settings cannot change it.
    d.Settings.Format = Format2;

    const std::optional<std::string>& given = oneTextInput ? request.CommandLine.Title : input.Settings.Title;
    if (given && !Utf8TitleText(*given, MaxTitleColumns, Format2TitleBytes, d.Title, messages, error)) {
      error = input.Path + ": " + error;
      return false;
    }
    std::vector<std::string> lines;
    std::string heading;
    // The 1 is there only to reach the heading argument: the room is not looked at in format 2.
    if (!PrepareDocumentLines(input.Path, d.Settings, lines, messages, error, 1, &heading)) return false;
    // A title is taken from the settings, then the first heading, then the file name. One given as
    // an empty string still counts as given and stays empty.
    if (!given && !heading.empty()) {
      d.Title = CutColumns(heading, MaxTitleColumns, Format2, Format2TitleBytes);
      if (d.Title.size() < heading.size())
        messages.push_back("warning: " + input.Path + ": the title \"" + heading + "\" from the first heading is cut to " +
                           std::to_string(MaxTitleColumns) + " columns");
    } else if (!given) {
      d.Title = DefaultUtf8Title(input.Path, MaxTitleColumns, Format2TitleBytes, messages);
    }
    d.Text = JoinedText(lines);
    // The line count is checked along with the size because it is narrowed to 32 bits below, where
    // a larger one would wrap.
    if (d.Text.size() > MaxDocumentTextSize || lines.size() > UINT32_MAX) {
      error = input.Path + ": " + std::to_string(d.Text.size()) + " bytes of text once laid out, more than the " +
              std::to_string(MaxDocumentTextSize) + " (1 GiB) that a document holds";
      return false;
    }
    d.Lines = static_cast<uint32_t>(lines.size());
    documents.push_back(std::move(d));
  }
  if (documents.empty()) {
    error = "no documents to pack";
    return false;
  }
  std::string catalogueTitle;
  if (common.Title) {
    if (!Utf8TitleText(*common.Title, MaxCatalogueTitleColumns, Format2CatalogueTitleBytes, catalogueTitle, messages,
                       error))
      return false;
  } else if (request.Inputs.size() == 1) {
    catalogueTitle = documents[0].Title;
  } else {
    catalogueTitle = DefaultUtf8Title(request.OutputPath, MaxCatalogueTitleColumns, Format2CatalogueTitleBytes, messages);
  }
  if (!WriteFormat2File(program, catalogueTitle, ResolveCatalogue(common), documents, result.File, error)) return false;
  result.DocumentCount = documents.size();
  // The size is known only once the file is put together, so result is already filled when this
  // refuses; the return value, not result, tells whether the build succeeded.
  if (result.File.size() < MinimumSummedSize) {
    error = "the reader program and its documents come to " + std::to_string(result.File.size()) +
            " bytes, less than the " + std::to_string(MinimumSummedSize) + " that the self-test reads";
    return false;
  }
  return true;
}

}  // namespace

// Settings are laid in three layers, each over the one before: the manifest's top level, the
// command line, then the input's own. The first two alone choose the format, and format 2 is
// handed over whole; the rest of this function is format 1, where one input may become several
// documents.
bool BuildReaderFile(const BuildRequest& request, const std::string& program, BuildResult& result,
                     std::vector<std::string>& messages, std::string& error) {
  SettingChoices common = request.Top;
  Overlay(common, request.CommandLine);
  if (ResolveFormat(common) == Format2) return BuildFormat2File(request, common, program, result, messages, error);
  // A code point without a FillChar is a fill character that could not be put in code page 437. It
  // is refused before any input is read.
  if (common.FillCodePoint && !common.FillChar) {
    std::string shown;
    AppendUtf8(shown, *common.FillCodePoint);
    error = "the fill character \"" + shown + "\" has no code page 437 form, which format 1 needs (format 2 takes any "
            "character)";
    return false;
  }
  const bool oneTextInput = !request.FromManifest && request.Inputs.size() == 1;

  std::vector<BuiltDocument> documents;
  std::string firstTitle;
  for (const BuildInput& input : request.Inputs) {
    SettingChoices choices = common;
    Overlay(choices, input.Settings);
    const DocumentSettings settings = ResolveDocument(choices);

    std::string title;
    const std::optional<std::string>& given = oneTextInput ? request.CommandLine.Title : input.Settings.Title;
    if (given && !TitleText(*given, MaxTitleLength, title, messages, error)) {
      error = input.Path + ": " + error;
      return false;
    }

    std::vector<std::string> lines;
    std::string heading;
    // The room shrinks as documents are added: with 240 of 250 made, the next input may fill 10.
    // It cannot fall below zero, since more parts than the room are refused before they are added.
    const size_t room = size_t(MaxDocuments) - documents.size();
    if (!PrepareDocumentLines(input.Path, settings, lines, messages, error, room, &heading)) return false;
    // Without a title of its own a document is called after its first level-1 heading, if it
    // is Markdown and has one, else after its file.
    if (!given && !heading.empty()) {
      title = heading;
      if (title.size() > size_t(MaxTitleLength)) {
        messages.push_back("warning: " + input.Path + ": the title " + Quoted(title) + " from the first heading is cut to " +
                           std::to_string(MaxTitleLength) + " characters");
        title = CutText(title, MaxTitleLength);
      }
    } else if (!given) {
      title = DefaultTitle(input.Path, MaxTitleLength, messages);
    }
    // Kept without a part number, so that the catalogue of one split input bears the plain title
    // and not that of its first part.
    if (documents.empty()) firstTitle = title;
    const std::vector<DocumentPart> parts = SplitLines(lines, room);
    // The check on line ends only gives a lower bound. Wrapping adds lines and the packed size can
    // force further splits, so the true number of parts is checked again here.
    if (parts.size() > room) {
      error = TooManyDocuments();
      return false;
    }
    if (parts.size() > 1)
      messages.push_back("note: " + input.Path + ": " + std::to_string(lines.size()) + " lines, split into " +
                         std::to_string(parts.size()) + " documents (a document holds at most " +
                         std::to_string(MaxLines) + " lines and " + std::to_string(MaxPackedSize) +
                         " packed bytes)");
    for (size_t p = 0; p < parts.size(); ++p) {
      BuiltDocument d;
      // Parts are numbered from 1, and only when there is more than one.
      d.Title = parts.size() > 1 ? PartTitle(title, p + 1) : title;
      // A part is a range of the prepared lines, First being its index in lines, so lines must
      // stay unchanged until the last part is packed.
      d.Packed = PackLines(lines.data() + parts[p].First, parts[p].Count);
      d.Settings = settings;
      documents.push_back(std::move(d));
    }
  }
  if (documents.empty()) {
    error = "no documents to pack";
    return false;
  }

  std::string catalogueTitle;
  if (common.Title) {
    if (!TitleText(*common.Title, MaxCatalogueTitleLength, catalogueTitle, messages, error)) return false;
  } else if (request.Inputs.size() == 1) {
    catalogueTitle = firstTitle;
  } else {
    // With several inputs no single document can name the catalogue, so the output file's name
    // does.
    catalogueTitle = DefaultTitle(request.OutputPath, MaxCatalogueTitleLength, messages);
  }

  bool recordWritten = false;
  result.File = WriteReaderFile(program, catalogueTitle, ResolveCatalogue(common), documents, true, &recordWritten);
  if (!recordWritten)
    messages.push_back("warning: the document's " + std::to_string(documents[0].Packed.Bytes.size()) +
                       " packed bytes leave no room for the whole-file record under the " +
                       std::to_string(MaxPackedSize) + " that the reader loads; the file is checked only at its "
                       "first and last 512 bytes");
  result.DocumentCount = documents.size();
  if (result.File.size() < MinimumSummedSize) {
    error = "the reader program and its documents come to " + std::to_string(result.File.size()) +
            " bytes, less than the " + std::to_string(MinimumSummedSize) + " that the self-test reads";
    return false;
  }
  return true;
}
