// Writing a reader file: the reader program, then the container (one document, or the
// catalogue header, the packed texts and the directory), then the sum.
#pragma once

#include <string>
#include <vector>

#include "pack/pack_text.h"
#include "pack/settings.h"
#include "store/format.h"
#include "store/integrity.h"
#include "text/text.h"

struct BuiltDocument {
  std::string Title;  // code page 437, at most 40 characters
  PackedText Packed;
  DocumentSettings Settings;
};

// One document gives the single form, two or more the catalogue form; the caller keeps to
// the limits (1 to 250 documents, 50,000 packed bytes each, titles that fit their fields)
// and makes sure the file will hold the two summed blocks. With wholeFileRecord the
// whole-file record (store/integrity.h) goes in front of the sum, except where a single
// document's text leaves no room for it under the 50,000 bytes; recordWritten says which.
std::string WriteReaderFile(const std::string& program, const std::string& catalogueTitle, const CatalogueLook& look,
                            const std::vector<BuiltDocument>& documents, bool wholeFileRecord = false,
                            bool* recordWritten = nullptr);

// The most packed bytes a single document can have and still take the whole-file record.
constexpr size_t MaxPackedSizeWithRecord = size_t(MaxPackedSize) - IntegrityRecordSize - 1;
