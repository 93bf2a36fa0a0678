// The document store behind the reader program: the reader state, and the reading of the
// container (the single document or the catalogue's header and directory) and of one
// document's packed text.
#pragma once

#include <stdint.h>

#include "store/format.h"
#include "store/format2.h"
#include "store/line_table.h"
#include "text/text.h"

constexpr size_t DirectoryBytes = MaxDocuments * sizeof(DocumentRecord);  // 16,750
constexpr size_t PackedBufferBytes = MaxPackedSize;                         // 50,000

// The reader's program-wide state: one set for the whole run.
struct ReaderState {
  uint32_t DataStart = 0;  // where the container begins: the reader program's length
  Text ProgramPath;    // the running program's own file
  int File = -1;       // that file, open from OpenContainer to the end of the run
  uint32_t FileSize = 0;
  uint8_t Format = 1;  // 1 or 2, from the bytes at DataStart
  uint8_t EntryCount = 0;
  DocumentRecord* CurrentRecord = nullptr;  // 67-byte heap block (format 1)
  Format2Record* CurrentRecord2 = nullptr;  // 192-byte heap block (format 2)
  uint32_t TextOffset = 0;
  uint16_t PackedSize = 0;
  uint8_t* PackedBuffer = nullptr;  // 50,000-byte heap block
  uint16_t BytesRead = 0;

  // The current document settings.
  uint8_t PrintEnabled = 0;
  uint8_t TextFg = 7, TextBg = 0;
  uint8_t StatusFg = 0, StatusBg = 7;

  // A format 2 document's place: its stored bytes and what they unpack to.
  uint64_t StoredOffset = 0;
  uint32_t StoredSize = 0;
  uint32_t TextSize = 0;
  uint32_t RecordedLines = 0;
  uint8_t Storage = StoredPlain;

  // The catalogue. Its title is code page 437 in format 1 and UTF-8 in format 2; the fill
  // character is a code point in both.
  DocumentRecord* Directory = nullptr;    // 250 slots, heap (format 1)
  Format2Record* Directory2 = nullptr;    // EntryCount slots, heap (format 2)
  Text CatalogueTitle;
  uint8_t TitleFg = 0, TitleBg = 0, FillFg = 0, FillBg = 0, FillChar = ' ';
  char32_t FillCode = ' ';

  // The document on screen, only read once it is loaded: a format 1 document in its line
  // table, a format 2 one as its UTF-8 text with the offset where each line starts.
  LineTable* Lines = nullptr;  // 64,780-byte heap block
  char* DocumentText = nullptr;    // TextSize bytes, heap
  uint32_t* LineStarts = nullptr;  // LineCount + 1 offsets, heap; the last is TextSize
  bool LinesUtf8 = false;
  int32_t LineCount = 0;
};

extern ReaderState Reader;

// Refuses, with error 11, a file that ends at or before DataStart: a reader robbed of what was
// packed behind its program (strip removes it, and so does a cut) carries no documents, and
// says so instead of failing its sum. Runs before the self-test; I/O errors end the run.
void RequireDocumentsBehindProgram();
// Opens the program's own file and reads EntryCount; then either the single document's
// record, settings and packed text, or the catalogue (ReadCatalogue).
void OpenContainer();
// Reads the catalogue header and the directory; the file stands just behind EntryCount.
void ReadCatalogue();
// Reads up to PackedSize bytes at TextOffset into a new PackedBuffer; sets BytesRead.
void LoadPackedText();
// The current document settings: printing and the colours of the text and the status line.
void TakeDocumentLook(uint8_t printEnabled, uint8_t textFg, uint8_t textBg, uint8_t statusFg, uint8_t statusBg);
// Copies a record's settings into the current document settings and text position.
void TakeDocumentSettings(const DocumentRecord& record);
void TakeDocumentSettings(const Format2Record& record);

// The number of documents and each one's title as stored: code page 437 in format 1,
// UTF-8 in format 2 (TitlesUtf8).
bool TitlesUtf8();
Text EntryTitle(int index);  // 1 to EntryCount
// The same title as UTF-8, for what leaves the program as text.
Text EntryTitleUtf8(int index);
bool EntryPrintEnabled(int index);
// The current document settings from entry index's record, and its text loaded: packed text
// for format 1 (ShowDocument unpacks it), the unpacked text and its lines for format 2.
void LoadEntry(int index);
// Closes the program's file, with the I/O check.
void CloseContainer();

// Forgets all reader state (a new run, or the next test).
void ResetReader();
