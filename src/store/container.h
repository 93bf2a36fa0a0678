// The document store behind the reader program: the reader state, and the reading of the
// container (the single document or the catalogue's header and directory) and of one
// document's packed text.
#pragma once

#include <stdint.h>

#include "store/format.h"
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
  uint8_t EntryCount = 0;
  DocumentRecord* CurrentRecord = nullptr;  // 67-byte heap block
  uint32_t TextOffset = 0;
  uint16_t PackedSize = 0;
  uint8_t* PackedBuffer = nullptr;  // 50,000-byte heap block
  uint16_t BytesRead = 0;

  // The current document settings.
  uint8_t PrintEnabled = 0;
  uint8_t TextFg = 7, TextBg = 0;
  uint8_t StatusFg = 0, StatusBg = 7;

  // The catalogue.
  DocumentRecord* Directory = nullptr;  // 250 slots, heap
  Text CatalogueTitle;
  uint8_t TitleFg = 0, TitleBg = 0, FillFg = 0, FillBg = 0, FillChar = ' ';

  // The document on screen: filled by UnpackText, then only read.
  LineTable* Lines = nullptr;  // 64,780-byte heap block
  uint16_t LineCount = 0;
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
// Copies a record's settings into the current document settings and text position.
void TakeDocumentSettings(const DocumentRecord& record);
// Closes the program's file, with the I/O check.
void CloseContainer();

// Forgets all reader state (a new run, or the next test).
void ResetReader();
