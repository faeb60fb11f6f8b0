/*
 * Follows descriptors through UniqueFd's scope end, reset, moves, release and close, asking the
 * kernel after each step whether the number is still open.
 */
#include "base/UniqueFd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

bool isOpen(int fd)
{
    // Only EBADF means that the number is not open; another failure still counts as open.
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// A descriptor of its own, which nothing else in the test process opens meanwhile.
int openDescriptor()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(UniqueFd, ClosesWhatItHoldsOnceAndOnlyThat)
{
    const int a = openDescriptor();
    ASSERT_GE(a, 0);
    {
        kolven::UniqueFd owner(a);
        EXPECT_TRUE(owner.valid());
        EXPECT_EQ(owner.get(), a);
    }
    EXPECT_FALSE(isOpen(a)) << "closed when its owner goes";

    const int b = openDescriptor();
    // Opened while b is still open, so the two numbers differ. b itself may reuse the number of a,
    // which is closed by now.
    const int c = openDescriptor();
    kolven::UniqueFd owner(b);
    owner.reset(c);
    EXPECT_FALSE(isOpen(b)) << "reset closes the one held before";
    EXPECT_TRUE(isOpen(c));

    kolven::UniqueFd moved(std::move(owner));
    EXPECT_FALSE(owner.valid());
    EXPECT_EQ(moved.get(), c);
    kolven::UniqueFd assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(isOpen(c)) << "a move closes nothing";

    const int released = assigned.release();
    EXPECT_EQ(released, c);
    EXPECT_FALSE(assigned.valid());
    EXPECT_TRUE(isOpen(c)) << "release gives the descriptor up open";
    // After release nobody owns c, so a temporary owner takes it and closes it.
    kolven::UniqueFd(released).reset();
}

TEST(UniqueFd, CloseSaysWhetherTheCloseSucceeded)
{
    kolven::UniqueFd none;
    // Holding nothing counts as success, not as a failed close.
    EXPECT_TRUE(none.close());

    const int fd = openDescriptor();
    kolven::UniqueFd owner(fd);
    EXPECT_TRUE(owner.close());
    EXPECT_FALSE(owner.valid());
    EXPECT_FALSE(isOpen(fd));
}

} // namespace
