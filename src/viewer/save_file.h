// Writing the saved document under the name the user gave: the file stays the same file, a
// failure changes nothing and is told on the message line, and the reading goes on.
#pragma once

#include <string>

#include "text/text.h"

// Writes the bytes as the file whose name was typed (code page 437; the file's name on disk
// is its UTF-8 form). True when saved; when false, the message line has said why.
bool SaveDocumentFile(const Text& typedName, const std::string& bytes);
