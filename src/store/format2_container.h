// Reading a format 2 container: its header and directory, and one document's text unpacked
// into memory with the index of its lines.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "store/format2.h"
#include "text/text.h"

// Reads the header and the directory behind DataStart (the file is open and the bytes there
// begin a format 2 header); a single document is loaded at once, as in format 1. Refuses a
// newer version, and a header or directory the file cannot hold, with error 11.
void OpenFormat2Container();

// A record's title: its UTF-8 bytes, cut to the field.
Text Format2Title(const Format2Record& record);

// Reads the current document's stored bytes and unpacks them into DocumentText, then finds
// its lines (LineStarts, LineCount). Refuses with error 11 a document whose stored bytes the
// file does not hold, that does not unpack to its recorded size, or whose lines are not its
// recorded count; error 203 when memory cannot hold it.
void LoadDocumentText();
// Releases what LoadDocumentText took.
void ReleaseDocumentText();

// The line index of size bytes of text: lines ended by a line feed (a last line without one
// still counts). Returns the number of lines; starts receives, up to its capacity, where each
// line starts and then the size.
uint32_t IndexLines(const char* text, uint32_t size, uint32_t* starts, uint32_t capacity);
