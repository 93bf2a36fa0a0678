// Reading runs of bytes whole from a file descriptor, going on after reads that a signal
// interrupted or that gave only a part.
#pragma once

#include <stddef.h>
#include <sys/types.h>

// Reads up to count bytes at offset, stopping early only where the file ends. Returns the
// number of bytes read, or -1 with errno set.
ssize_t ReadAt(int fd, void* into, size_t count, off_t offset);
// Reads up to count bytes from the file's position: what one read gives, a read that a
// signal interrupted being tried again. Returns the number read (0 at the end), or -1 with
// errno set.
ssize_t ReadSome(int fd, void* into, size_t count);
