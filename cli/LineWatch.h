#pragma once

#include <cstdint>

namespace kolven::cli {

// Follows the bytes on the line (fed from the link's trace) and notices when the
// board refused an access: an address or data byte that came back as another
// byte. The link repeats a refused write once, so a write counts as refused only
// when its last attempt was.
class LineWatch {
public:
    // Feeds one traced byte: '>' host to board, '<' board to host.
    void onByte(char direction, std::uint8_t value);

    // Starts watching a new access.
    void reset();
    // The board refused the access watched since reset().
    bool refused() const { return m_readRefused || m_attemptRefused; }

private:
    enum class Mode { Command, Read, Write };

    Mode m_mode = Mode::Command;
    std::uint8_t m_sent = 0;
    bool m_readHighNext = true;
    bool m_readRefused = false;
    bool m_attemptRefused = false;
};

} // namespace kolven::cli
