#pragma once

#include "base/UniqueFd.h"
#include "tests/support/TraceLog.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace integration {

// The host end of the line without the link's code: raw termios, poll().
class RawLine {
public:
    explicit RawLine(const std::string& path)
    {
        m_fd.reset(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        if (!m_fd)
            return;
        termios t{};
        ::tcgetattr(m_fd.get(), &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_fd.get(), TCSANOW, &t);
    }
    RawLine(const RawLine&) = delete;
    RawLine& operator=(const RawLine&) = delete;

    bool isOpen() const { return m_fd.valid(); }
    void send(const std::vector<std::uint8_t>& bytes)
    {
        [[maybe_unused]] auto n = ::write(m_fd.get(), bytes.data(), bytes.size());
    }
    // The next byte within `timeoutMs`; empty on time-out or hang-up (then hungUp() tells).
    std::optional<std::uint8_t> receive(int timeoutMs = 1000)
    {
        pollfd p{m_fd.get(), POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1)
            return std::nullopt;
        std::uint8_t b;
        ssize_t n = ::read(m_fd.get(), &b, 1);
        if (n == 1)
            return b;
        m_hungUp = n == 0 || errno == EIO;
        return std::nullopt;
    }
    std::optional<std::uint8_t> exchange(std::uint8_t b, int timeoutMs = 1000)
    {
        send({b});
        return receive(timeoutMs);
    }
    // Host bytes (>) and replies (<) as text, for a list of host bytes.
    std::string trace(const std::vector<std::uint8_t>& bytes)
    {
        return kolven::test::traceOfBytes(bytes, [this](std::uint8_t b) { return exchange(b); });
    }
    bool hungUp() const { return m_hungUp; }
    int fd() const { return m_fd.get(); }

private:
    kolven::UniqueFd m_fd;
    bool m_hungUp = false;
};

} // namespace integration
