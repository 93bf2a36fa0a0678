// Reading a reader file back: where the program ends, the container's header or record, the
// directory and where each document's packed text lies, each bound checked against the file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/reader_arch.h"
#include "text/text.h"
#include "store/format.h"
#include "store/format2.h"

// The largest reader program that folio takes in front of a container (a sanitizer build of
// the reader is some 6 MB), and the largest reader file that list, check and extract read,
// whole, into memory: a format 1 file holds at most 12.5 MB behind its program; a format 2
// one has no such bound, and half a gigabyte behind it holds ten 50 MB manuals even stored
// uncompressed.
constexpr size_t MaxProgramSize = size_t(32) << 20;
constexpr size_t MaxReaderFileSize = MaxProgramSize + (size_t(512) << 20);

struct ReaderFileView {
  bool HasProgram = false;  // the file starts with a reader program (its DataStart mark found)
  size_t Size = 0;
  ReaderArch Arch = ReaderArch::Unknown;  // the machine the program at the front is for
  std::string ArchProblem;                // why it is Unknown
  uint32_t DataStart = 0;
  int Format = 1;  // 2: the format 2 fields below hold the file, and EntryCount is 0
  uint8_t EntryCount = 0;
  bool Catalogue = false;
  CatalogueHeader Header{};  // the catalogue form only
  std::vector<DocumentRecord> Records;
  // Where each document's packed text lies, as the reader takes it: the single form's text is
  // everything between the record and the sum, a catalogue's is given by its record.
  std::vector<uint32_t> TextOffset;
  std::vector<uint32_t> PackedSize;
  uint32_t StoredSum = 0, ComputedSum = 0;
  // Format 2: the header and the directory, as read; nothing in the records is checked yet.
  Format2Header Header2{};
  std::vector<Format2Record> Records2;
  uint64_t DirectoryOffset = 0;
};

// Reads the layout as the reader does. What keeps the reader (or this reading) from finding
// the documents is an error: too short for the summed blocks, no DataStart mark, DataStart,
// EntryCount or the directory out of bounds. A wrong sum is not, nor a program for no machine
// that folio knows (Arch Unknown): the caller decides. A format 2 file is read by
// ReadFormat2 (pack/format2_read.h).
bool ReadReaderFile(const std::string& bytes, ReaderFileView& view, std::string& error);

// The document's lines, decoded by the reader's own decoder from the bytes that the reader
// would load (what the file holds of the text, at most 50,000 bytes).
std::vector<std::string> DecodeDocument(const std::string& bytes, const ReaderFileView& view, size_t index);

// What a packed text holds beyond what the reader keeps of it.
struct PackedTextScan {
  size_t Lines = 0;
  size_t LongLines = 0;       // lines of more than 81 characters, which the reader cuts
  size_t FirstLongLine = 0;   // counted from 1
  size_t LongestLine = 0;
  size_t UnfinishedChars = 0; // characters behind the last end of line, which are lost (the
                              // one code that fills out an odd number is no character)
};
PackedTextScan ScanPackedText(const uint8_t* packed, size_t count, const uint8_t shareTable[ShareTableSize]);
