#include "UniqueFd.h"

#include <unistd.h>

namespace kolven {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int UniqueFd::release() noexcept
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::reset(int fd) noexcept
{
    if (m_fd >= 0 && m_fd != fd)
        ::close(m_fd);
    m_fd = fd;
}

bool UniqueFd::close() noexcept
{
    // A descriptor is released by close() even when it reports an error (EINTR
    // included), so it is never closed a second time.
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

} // namespace kolven
