/*
 * Builds double words from two words and words from two bytes over one array; of the writes here,
 * only hostWrite calls the observer.
 */
#include "BoardMemory.h"

namespace kolven::board {

std::uint16_t BoardMemory::word(std::uint16_t address) const
{
    // The cast wraps the address, so a word at 65535 takes its high byte from address 0.
    return static_cast<std::uint16_t>(m_bytes[address] | (m_bytes[static_cast<std::uint16_t>(address + 1)] << 8));
}

void BoardMemory::setWord(std::uint16_t address, std::uint16_t value)
{
    m_bytes[address] = static_cast<std::uint8_t>(value & 0xFF);
    m_bytes[static_cast<std::uint16_t>(address + 1)] = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t BoardMemory::dword(std::uint16_t address) const
{
    return static_cast<std::uint32_t>(word(static_cast<std::uint16_t>(address + 2))) * 10000u + word(address);
}

void BoardMemory::setDword(std::uint16_t address, std::uint32_t value)
{
    // 123456 is stored as 3456 here and 12 two bytes up; the high word has room only for values
    // below 655360000.
    setWord(address, static_cast<std::uint16_t>(value % 10000u));
    setWord(static_cast<std::uint16_t>(address + 2), static_cast<std::uint16_t>(value / 10000u));
}

void BoardMemory::setBit(std::uint16_t address, int bit, bool on)
{
    if (on)
        m_bytes[address] = static_cast<std::uint8_t>(m_bytes[address] | (1u << bit));
    else
        m_bytes[address] = static_cast<std::uint8_t>(m_bytes[address] & ~(1u << bit));
}

void BoardMemory::hostWrite(std::uint16_t address, std::uint8_t value)
{
    // Stored before the call, so an observer that reads the memory finds the new byte.
    m_bytes[address] = value;
    if (m_observer)
        m_observer(address, value);
}

} // namespace kolven::board
