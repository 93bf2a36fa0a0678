// A file descriptor that is closed on every way out of the scope that owns it, an error's
// included, unless it was handed on with Release(). It moves but is never copied, so that no
// descriptor is closed twice.
#pragma once

#include <unistd.h>

class ClosingDescriptor {
 public:
  ClosingDescriptor() : fd_(-1) {}
  explicit ClosingDescriptor(int fd) : fd_(fd) {}
  ~ClosingDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  ClosingDescriptor(ClosingDescriptor&& other) noexcept : fd_(other.Release()) {}
  ClosingDescriptor& operator=(ClosingDescriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ClosingDescriptor(const ClosingDescriptor&) = delete;
  ClosingDescriptor& operator=(const ClosingDescriptor&) = delete;

  int Fd() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  // Gives the descriptor up: the caller closes it now.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held (if any) and holds this one.
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};
