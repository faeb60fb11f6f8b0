/*
 * Keeps a running count of a device's openers from inotify events. A watch starts the count at
 * zero, and each query drains the queued events into it, so the count is only as fresh as the last
 * query.
 */
#include "LineOpeners.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace kolven::board {

std::string LineOpeners::watch(const std::string& device)
{
    forget();
    m_fd.reset(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (!m_fd)
        return std::string("Cannot watch the line: ") + std::strerror(errno);
    if (::inotify_add_watch(m_fd.get(), device.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        // Saved first, since closing the descriptor in forget() may change errno.
        const int error = errno;
        forget();
        return "Cannot watch " + device + ": " + std::strerror(error);
    }
    return {};
}

void LineOpeners::forget()
{
    m_fd.reset();
    m_openers = 0;
}

bool LineOpeners::lastClosed()
{
    if (!m_fd)
        return false;
    bool closedLast = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd.get(), buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                ++m_openers;
            // A close with no counted open is ignored, so the count cannot go below zero.
            if ((event->mask & IN_CLOSE) && m_openers > 0 && --m_openers == 0)
                closedLast = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // An open after the close in the same batch keeps the line in use.
    return closedLast && m_openers == 0;
}

} // namespace kolven::board
