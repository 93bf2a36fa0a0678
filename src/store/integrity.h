// The whole-file record: between the container and the sum, the XXH3-128 digest of every byte
// before it. Its text, "folio-integrity 1 " and 32 hexadecimal digits, is stored as escaped
// characters, so that a single form's decoder takes it for the start of a line that never
// ends and drops it; the reader's start-up and the catalogue's reading never look there.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "text/text.h"

constexpr size_t IntegrityTextLength = 50;
// Three half-byte codes a character: the escape and the character's two halves.
constexpr size_t IntegrityRecordSize = IntegrityTextLength * 3 / 2;
constexpr int IntegrityVersion = 1;
// In front of the record when a single form's text ends with the filler code, an escape with
// no halves: the byte gives the escape its halves (a character 0x00 in the dropped line), so
// that the record's own escapes line up.
constexpr uint8_t IntegrityLeadByte = 0x00;

// The record for the count bytes before it.
Text MakeIntegrityRecord(const uint8_t* before, size_t count);

// Whether packed text ends with the filler code, so that a record behind it needs the lead byte.
bool EndsWithFillerCode(const uint8_t* packed, size_t count);

enum class IntegrityState {
  Verified,    // the digest matches every byte before the record
  Absent,      // no record (a file of an older packer)
  Mismatch,    // a record whose digest the bytes before it do not give
  NewVersion,  // a record of a later version, which this program does not read
};

struct IntegrityCheck {
  IntegrityState State = IntegrityState::Absent;
  size_t RecordAt = 0;  // where the record begins, when there is one
  int Version = 0;
};

// Looks for the record just before the last four bytes of a whole file and checks it.
IntegrityCheck CheckIntegrity(const uint8_t* file, size_t size);

// The record of an open file of size bytes, read but not checked: its place and version, and
// its digest's digits in stored (State is Absent, NewVersion, or Mismatch until checked);
// false, with the error number in error, when the read fails.
bool ReadIntegrityRecordOfFile(int fd, uint64_t size, IntegrityCheck& check, Text& stored, int& error);
// The check on an open file of size bytes, read in blocks from its own heap block; false,
// with the error number in error, when a read fails.
bool CheckIntegrityOfFile(int fd, uint64_t size, IntegrityCheck& check, int& error);

// One line for the user: "whole file verified (XXH3-128 of bytes 0 to 18,203)", or what failed.
Text DescribeIntegrity(const IntegrityCheck& check);

// Where a single form's text ends when a record follows it: before the record and before the
// lead byte, if the text ends with the filler code and the lead byte is there; 0 when the
// check found no record.
size_t SingleTextEnd(const uint8_t* file, size_t textAt, const IntegrityCheck& check);
