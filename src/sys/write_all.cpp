// Writing a run of bytes whole to a file descriptor.
#include "sys/write_all.h"

#include <errno.h>
#include <unistd.h>

// Writes in a loop that moves done on by what each call took: if 4 of 10 bytes went, the next call
// gets 6 from bytes + 4.
int WriteAll(int fd, const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int WriteAllAt(int fd, const char* bytes, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Zero leaves done unchanged, so going on could loop forever.
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}
