// A file descriptor that is closed on every way out of the scope that opened it, an error's
// included, unless it was handed on (Fd set to -1).
#pragma once

#include <unistd.h>

struct ClosingDescriptor {
  int Fd;
  ~ClosingDescriptor() {
    if (Fd >= 0) close(Fd);
  }
};
