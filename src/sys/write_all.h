// Writing a run of bytes whole to a file descriptor.
#pragma once

#include <stddef.h>
#include <sys/types.h>

#include "text/text.h"

// Writes all the bytes, going on after a write that a signal interrupted or that took only a
// part. Returns 0, or the errno of the failure (EIO for a write that took nothing). Calls
// nothing but write, so that a signal handler may use it.
int WriteAll(int fd, const char* bytes, size_t size);
inline int WriteAll(int fd, const Text& bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }
// The same at a given offset (pwrite), leaving the file position alone.
int WriteAllAt(int fd, const char* bytes, size_t size, off_t offset);
