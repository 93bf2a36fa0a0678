// Building a reader file from text files: the whole of "folio build" short of the command
// line and the writing of the result.
#pragma once

#include <string>
#include <vector>

#include "pack/settings.h"
#include "store/format.h"
#include "text/text.h"

struct BuildInput {
  std::string Path;
  SettingChoices Settings;  // the document's own settings (from the manifest)
};

struct BuildRequest {
  std::vector<BuildInput> Inputs;
  SettingChoices Top;          // the manifest's top level; empty without one
  SettingChoices CommandLine;  // options for all documents, over the manifest's top level
  bool FromManifest = false;
  std::string OutputPath;      // its base name is the catalogue title when nothing else gives one
};

struct BuildResult {
  std::string File;
  size_t DocumentCount = 0;
};

// Input files larger than this are refused: 250 documents of 790 lines hold far less.
constexpr size_t MaxInputSize = size_t(64) << 20;
// In format 2 a document is never split and may hold a gigabyte of text, but the packer holds
// some eleven bytes for each byte of input while it prepares it (4 a character, twice over,
// as it is composed): 128 MiB, two and a half times a 50 MB manual, keeps that within 1.5 GB.
constexpr size_t MaxFormat2InputSize = size_t(128) << 20;

// Reads, decodes and prepares one input file with its settings: as Markdown when the settings
// say so or, where they say nothing, when its name ends in .md or .markdown, else as plain
// text. A text with more line ends than roomForDocuments documents can hold is refused before
// it is decoded. A Markdown input's first level-1 heading goes to heading (when heading is
// given). The settings' Format chooses the lines' text form; format 2 has no room to check
// and reads inputs up to MaxFormat2InputSize.
bool PrepareDocumentLines(const std::string& path, const DocumentSettings& settings, std::vector<std::string>& lines,
                          std::vector<std::string>& messages, std::string& error,
                          size_t roomForDocuments = MaxDocuments, std::string* heading = nullptr);

// A title from the command line or the manifest in code page 437; refused when longer than
// limit or holding control characters.
bool TitleText(const std::string& utf8, size_t limit, std::string& title, std::vector<std::string>& messages,
               std::string& error);
// The same for format 2: the title in UTF-8 and NFC, cut (with a warning) to columns display
// columns and bytes bytes without splitting a character; refused only for control characters.
bool Utf8TitleText(const std::string& utf8, size_t columns, size_t bytes, std::string& title,
                   std::vector<std::string>& messages, std::string& error);

// Builds the file in the format the settings choose (2 unless they say 1): the program
// (already checked) in front, then the documents in order; in format 1 each is split where it
// is too long. Messages are warnings ("warning: ...") and notes ("note: ...").
bool BuildReaderFile(const BuildRequest& request, const std::string& program, BuildResult& result,
                     std::vector<std::string>& messages, std::string& error);
