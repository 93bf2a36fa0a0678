// The bytes of an input file as a stream of characters.
#pragma once

#include <string>
#include <vector>

#include "text/utf8.h"

enum class InputEncoding { Utf8, Cp437, Latin1 };

// "utf-8", "cp437" or "latin1" (also "utf8", "latin-1", "iso-8859-1"), in any case.
bool ParseEncodingName(const std::string& name, InputEncoding& encoding);
const char* EncodingName(InputEncoding encoding);

// Values of the stream beyond Unicode (with InvalidUtf8, one malformed UTF-8 sequence). A code page 437 input gives its bytes as they are,
// apart from the tab, the line ends and the form feed; the code points 0 to 31 would not do
// for them, since those bytes are the PC's graphic symbols, not control characters.
constexpr char32_t RawCp437Base = 0x110000;  // + the byte

// Decodes the whole file. A byte order mark at the start of UTF-8 and a DOS end-of-file mark
// (Ctrl-Z) as the very last byte are dropped. Latin-1 takes the bytes 0x80 to 0x9F as
// Windows-1252 does (curly quotes, dashes), where plain ISO 8859-1 has control characters
// that never occur in text.
std::vector<char32_t> DecodeInput(const std::string& bytes, InputEncoding encoding);
