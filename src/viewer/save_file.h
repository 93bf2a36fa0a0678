// Writing the saved document under the name the user gave: an existing file is replaced only
// when the user says so and stays the same file; the outcome is told on the message line,
// and the reading goes on.
#pragma once

#include "text/text.h"

// Writes the bytes as the file whose name was typed (code page 437; the file's name on disk
// is its UTF-8 form). True when saved, which a notice says until the next key; when false,
// the user declined to replace the file, or the message line has said why.
bool SaveDocumentFile(const Text& typedName, const Text& bytes);
