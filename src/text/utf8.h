// Code page 437 text as UTF-8, for what leaves the program as Unicode text: the plain output
// of a reader on a pipe, and the packer's listings and extracts.
#pragma once

#include <string>

#include "text/text.h"

// Appends the character's UTF-8 bytes to out.
void AppendUtf8(std::string& out, char32_t c);
// Each byte as the character that the PC shows for it.
std::string Utf8FromCp437(const Text& text);
