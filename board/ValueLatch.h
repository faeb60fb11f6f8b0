#pragma once

#include "BoardMemory.h"

#include <array>
#include <cstdint>
#include <optional>

namespace kolven::board {

// The host reads a word or a double word byte by byte. For the values the machine
// keeps changing, the bytes after the first are held as they stood when the first
// was read, so a value read while it changes is never torn.
class ValueLatch {
public:
    // The size of the changing value that starts at `address` (2 or 4); 0 when none does.
    static int sizeAt(std::uint16_t address);

    // The held byte, when `address` is the next byte of the value last read and the
    // read follows soon enough; otherwise nothing, and nothing stays held.
    std::optional<std::uint8_t> take(std::uint16_t address, std::uint64_t nowMs);
    // Holds the bytes after `address` of a value of `size` bytes.
    void hold(const BoardMemory& memory, std::uint16_t address, int size, std::uint64_t nowMs);
    void clear() { m_left = 0; }

private:
    static constexpr std::uint64_t kHoldMs = 100; // a next byte read later than this is read afresh

    std::uint16_t m_next = 0;
    int m_left = 0;
    std::size_t m_taken = 0;
    std::array<std::uint8_t, 3> m_bytes{};
    std::uint64_t m_atMs = 0;
};

} // namespace kolven::board
