// Reading a format 2 reader file back for list, check and extract: the header, the directory
// and each document's text, every offset, size and count checked against the file and the
// text it unpacks to.
#pragma once

#include <string>
#include <vector>

#include "pack/container_read.h"

// The header and directory behind view.DataStart (already found by ReadReaderFile, which
// calls this). Refused: a file that ends inside the header, a version other than 2, an entry
// count of 0 or above 250, a directory outside the space between the header and the sum.
bool ReadFormat2(const std::string& bytes, ReaderFileView& view, std::string& error);

size_t Format2DocumentCount(const ReaderFileView& view);
// A record's title, its length cut to the field.
std::string Format2Title(const Format2Record& r);
std::string Format2CatalogueTitle(const Format2Header& h);

// Document index's text, unpacked and held to its record: stored bytes between the header
// and the directory, a text size within MaxDocumentTextSize that the stored bytes give
// exactly, and as many line feeds as the line count, the last at the very end.
bool Format2Text(const std::string& bytes, const ReaderFileView& view, size_t index, std::string& text,
                 std::string& error);

// What keeps a readable format 2 file from showing as packed: fields out of range, titles
// that are not UTF-8 or too wide, texts that do not unpack as their records say, malformed
// UTF-8, control characters and lines too wide in a text.
std::vector<std::string> Format2Problems(const std::string& bytes, const ReaderFileView& view);

// "folio list" of a format 2 file.
std::string Format2ListText(const ReaderFileView& view);

// A text as code page 437 for "extract --encoding cp437": each character the code page lacks
// (and malformed UTF-8) becomes "?", counted in replaced.
std::string Cp437FromText(const std::string& utf8, size_t& replaced);
