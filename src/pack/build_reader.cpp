// The build: inputs to prepared lines, lines to parts, parts to packed documents, documents
// to one file.
#include "pack/build_reader.h"

#include <algorithm>
#include <filesystem>

#include "pack/container_write.h"
#include "pack/cp437_convert.h"
#include "pack/file_io.h"
#include "pack/input_decode.h"
#include "pack/markdown.h"
#include "pack/pack_text.h"
#include "pack/prepare_text.h"
#include "pack/split_document.h"
#include "pack/transliterate.h"
#include "store/file_sum.h"
#include "store/format.h"
#include "store/line_table.h"

namespace {

// Built up by appending: GCC 12 warns falsely (-Wrestrict) about "\"" + text + "\"".
std::string Quoted(const std::string& cp437) {
  std::string quoted = "\"";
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
    if (c < 0x20 || c == InvalidUtf8 || AppendCp437(c, title) == Cp437Match::None) title.push_back('?');
  }
  if (title.size() > limit) {
    messages.push_back("warning: " + path + ": the title " + Quoted(title) + " from the file name is cut to " +
                       std::to_string(limit) + " characters");
    title = CutText(title, limit);
  }
  return title;
}

}  // namespace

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
    const size_t before = title.size();
    if (c == InvalidUtf8 || AppendCp437(c, title) == Cp437Match::None) {
      title.resize(before);
      title.push_back('?');
      replaced = true;
    }
  }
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

namespace {
std::string TooManyDocuments() {
  return "more than " + std::to_string(MaxDocuments) + " documents in all (counting the parts of split ones); "
         "a reader holds at most " + std::to_string(MaxDocuments);
}
}  // namespace

bool PrepareDocumentLines(const std::string& path, const DocumentSettings& settings, std::vector<std::string>& lines,
                          std::vector<std::string>& messages, std::string& error, size_t roomForDocuments,
                          std::string* heading) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, error, MaxInputSize)) return false;
  // Every line end before the last of the text ends a line of its own (wrapping only adds
  // lines): a text with more of them than the documents left can hold is refused before it
  // is decoded and prepared.
  const size_t lastText = bytes.find_last_not_of(" \t\r\n\f\x1a");
  const size_t lineEnds =
      lastText == std::string::npos ? 0 : static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + lastText, '\n'));
  if (lineEnds >= roomForDocuments * size_t(MaxLines)) {
    error = TooManyDocuments();
    return false;
  }
  PrepareOptions options;
  options.Width = settings.Width;
  options.TabSize = settings.TabSize;
  std::vector<std::string> warnings;
  if (settings.Markdown.value_or(IsMarkdownName(path))) {
    MarkdownDocument document;
    if (!RenderMarkdown(bytes, settings.Encoding, options, path, document, warnings, error)) return false;
    lines = std::move(document.Lines);
    if (heading) *heading = document.FirstHeading;
  } else {
    lines = PrepareText(DecodeInput(bytes, settings.Encoding), options, path, warnings);
  }
  for (const std::string& w : warnings) messages.push_back("warning: " + w);
  return true;
}

bool BuildReaderFile(const BuildRequest& request, const std::string& program, BuildResult& result,
                     std::vector<std::string>& messages, std::string& error) {
  SettingChoices common = request.Top;
  Overlay(common, request.CommandLine);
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
    if (documents.empty()) firstTitle = title;
    const std::vector<DocumentPart> parts = SplitLines(lines, room);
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
      d.Title = parts.size() > 1 ? PartTitle(title, p + 1) : title;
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
