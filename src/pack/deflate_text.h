// Raw DEFLATE (RFC 1951, no zlib or gzip wrapper) through zlib: format 2's documents packed
// for the file and unpacked again for list, check and extract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The text compressed at zlib's level 9 with the largest window and memory level; false only
// when zlib fails (out of memory), with the reason in error.
bool DeflateRaw(const std::string& text, std::string& packed, std::string& error);

// Unpacks count bytes that must hold one whole stream of exactly expected bytes of text,
// ending at the last byte; anything else (a damaged or cut stream, more or less text, bytes
// behind the stream) is refused with what is wrong. Never writes more than expected bytes.
bool InflateRaw(const uint8_t* packed, size_t count, size_t expected, std::string& text, std::string& error);
