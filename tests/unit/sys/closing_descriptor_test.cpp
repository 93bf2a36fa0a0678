// The descriptor closer: closed once on the way out, never twice, and not at all once released.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <type_traits>
#include <utility>

#include "sys/closing_descriptor.h"

namespace {

// A copy would close the same descriptor twice, the second time perhaps one opened since.
static_assert(!std::is_copy_constructible_v<ClosingDescriptor>);
static_assert(!std::is_copy_assignable_v<ClosingDescriptor>);
static_assert(std::is_nothrow_move_constructible_v<ClosingDescriptor>);

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(ClosingDescriptor, ItClosesOnceWhereverItWasMovedAndNotAtAllWhenReleased) {
  int fd = -1;
  {
    ClosingDescriptor first(open("/dev/null", O_RDONLY | O_CLOEXEC));
    fd = first.Fd();
    ASSERT_TRUE(IsOpen(fd));
    ClosingDescriptor second(std::move(first));
    EXPECT_FALSE(first.Open());
    EXPECT_EQ(second.Fd(), fd);
    ClosingDescriptor third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(fd));
  }
  EXPECT_FALSE(IsOpen(fd));
  ClosingDescriptor kept(open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int released = kept.Release();
  { const ClosingDescriptor gone(std::move(kept)); }
  EXPECT_TRUE(IsOpen(released));
  close(released);
}

}  // namespace
