// The packer's tools on finished reader files: list, check and extract.
#pragma once

#include <string>
#include <vector>

#include "pack/container_read.h"

// "for aarch64": the machine that the program at the front is for, or why it is for none
// that folio knows.
std::string ProgramText(const ReaderFileView& view);

// The table that "folio list" prints: the form, the program's machine and size, the
// catalogue's title and look, and a line for each document.
std::string ListText(const std::string& bytes, const ReaderFileView& view);

// Everything that keeps the file from working as packed: the sum, the whole-file record's
// digest, the layout, each record's fields and each document's text. Empty for a sound file.
std::vector<std::string> CheckProblems(const std::string& bytes);

// What the whole-file record says of the file: "whole file verified (...)", that it fails, or
// that the file has none.
std::string IntegrityText(const std::string& bytes);

// The name "folio extract" gives document number (from 1) of count: the number, padded to
// the width of count, a hyphen and the title in UTF-8, each byte as its glyph, with "/" (and
// any control character) made "_".
std::string ExtractName(size_t number, size_t count, const std::string& title);
// The same for a format 2 title, already UTF-8: malformed bytes become "?".
std::string ExtractUtf8Name(size_t number, size_t count, const std::string& title);

// A document's lines as a text file: each line ended by a line feed, in UTF-8 or as the
// code page 437 bytes themselves.
std::string ExtractText(const std::vector<std::string>& lines, bool utf8);
