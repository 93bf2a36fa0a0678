// Writing a format 2 reader file: the reader program, the header, each document's text
// compressed on its own, the directory, the whole-file record and the sum (docs/format-2.md).
#pragma once

#include <string>
#include <vector>

#include "pack/settings.h"
#include "store/format2.h"

struct Format2Document {
  std::string Title;  // UTF-8, within its field (MaxTitleColumns, Format2TitleBytes)
  std::string Text;   // UTF-8, each line ended by a line feed
  uint32_t Lines = 0;
  DocumentSettings Settings;
};

// The caller keeps to the limits: 1 to 250 documents, texts of at most MaxDocumentTextSize,
// titles that fit their fields. False only when zlib fails, with the reason in error.
bool WriteFormat2File(const std::string& program, const std::string& catalogueTitle, const CatalogueLook& look,
                      const std::vector<Format2Document>& documents, std::string& file, std::string& error);
