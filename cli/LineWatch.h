#pragma once

#include <cstdint>

namespace kolven::cli {

// Follows the bytes on the line (fed from the link's trace) and notices when the
// board refused a read: an address high byte that came back as another byte. The
// link answers such a read with "0" and says nothing else, also when the read is
// the first step of a bit write. Refused writes the link reports itself
// (RSComm::LastWriteFailed).
class LineWatch {
public:
    // Feeds one traced byte: '>' host to board, '<' board to host.
    void onByte(char direction, std::uint8_t value);

    // Starts watching a new access.
    void reset() { m_readRefused = false; }
    // The board refused a read since reset().
    bool refused() const { return m_readRefused; }

private:
    bool m_reading = false; // the board is in read mode
    std::uint8_t m_sent = 0;
    bool m_readHighNext = true;
    bool m_readRefused = false;
};

} // namespace kolven::cli
