#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace kolven::board {

// The board's 64 KiB of byte memory. Writes that arrive over the line are
// reported to an observer, so the machine behind the board can react to commands.
class BoardMemory {
public:
    std::uint8_t byte(std::uint16_t address) const { return m_bytes[address]; }
    void setByte(std::uint16_t address, std::uint8_t value) { m_bytes[address] = value; }

    // Little-endian word at `address`.
    std::uint16_t word(std::uint16_t address) const;
    void setWord(std::uint16_t address, std::uint16_t value);
    // Decimal-split double word: low word = value mod 10000, high word = value div 10000.
    std::uint32_t dword(std::uint16_t address) const;
    void setDword(std::uint16_t address, std::uint32_t value);
    bool bit(std::uint16_t address, int bit) const { return (m_bytes[address] >> bit) & 1; }
    void setBit(std::uint16_t address, int bit, bool on);
    // Flag n: bit n mod 8 of byte 32 + n div 8.
    bool flag(int n) const { return bit(static_cast<std::uint16_t>(32 + n / 8), n % 8); }
    void setFlag(int n, bool on) { setBit(static_cast<std::uint16_t>(32 + n / 8), n % 8, on); }

    // A byte written by the host through the protocol (not by setByte).
    void hostWrite(std::uint16_t address, std::uint8_t value);
    void setHostWriteObserver(std::function<void(std::uint16_t, std::uint8_t)> observer)
    {
        m_observer = std::move(observer);
    }

    const std::array<std::uint8_t, 65536>& bytes() const { return m_bytes; }
    std::array<std::uint8_t, 65536>& bytes() { return m_bytes; }

private:
    std::array<std::uint8_t, 65536> m_bytes{};
    std::function<void(std::uint16_t, std::uint8_t)> m_observer;
};

} // namespace kolven::board
