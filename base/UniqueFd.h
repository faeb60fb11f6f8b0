#pragma once

namespace kolven {

// Owns one open file descriptor and closes it when it goes; -1 holds none. Move-only.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }
    explicit operator bool() const noexcept { return valid(); }

    // Gives the descriptor up without closing it; holds none afterwards.
    int release() noexcept;
    // Closes the descriptor held, if any, and holds `fd` instead.
    void reset(int fd = -1) noexcept;
    // Closes the descriptor now and says whether the close succeeded (errno tells why
    // not); where writes are buffered, a failed close means they may be lost. The
    // descriptor is gone either way. True when none was held.
    bool close() noexcept;

private:
    int m_fd = -1;
};

} // namespace kolven
