// Reads that go on after an interruption or a short read.
#include "sys/read_all.h"

#include <errno.h>
#include <unistd.h>

// Retries reads that a signal interrupted; the positioned one also loops after a short read,
// asking each time for the bytes still lacking.
ssize_t ReadAt(int fd, void* into, size_t count, off_t offset) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, static_cast<char*>(into) + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // End of file: the count so far is returned, which may be 0.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

ssize_t ReadSome(int fd, void* into, size_t count) {
  for (;;) {
    const ssize_t n = read(fd, into, count);
    if (n >= 0 || errno != EINTR) return n;
  }
}
