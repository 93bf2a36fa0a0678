// Whole files in and out, with messages that name the file and the system's reason.
#pragma once

#include <string>

// Refuses files larger than limit bytes.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, size_t limit = size_t(1) << 30);

// The same for a file that must be a regular one (a reader file, a reader program): anything
// else, and a file larger than limit, is refused before a byte is read.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error, size_t limit);

// Writes a temporary file beside path, gives it the mode and renames it into place, so that
// path either keeps what it held or holds all of bytes; a failure leaves no temporary file.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode, std::string& error);
