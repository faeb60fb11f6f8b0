/*
 * Keeps multi-byte reads consistent: sizeAt() tells whether a changing value starts at an address,
 * hold() copies the bytes behind the first, and take() hands them out in address order until one
 * is missed or comes too late.
 */
#include "ValueLatch.h"

#include "Registers.h"

namespace kolven::board {

namespace {
// Words and double words the machine keeps changing: `count` values of `size` bytes from `first`.
struct LiveValues {
    std::uint16_t first;
    std::uint16_t count;
    std::uint8_t size;
};
constexpr LiveValues kLiveValues[] = {
    {reg::AlarmWord, 1, 2},         {reg::SlotInputs, 1, 2},
    {reg::SlotOutputs, 2, 2}, // and the machine speed
    {reg::SlotSolenoids, 1, 2},     {reg::AnalogIn1, 2, 2},
    {reg::TimingChannels, 1, 2},    {reg::ResolverPosition, 5, 2},
    {reg::RollSpeed1, 2, 2},        {reg::Trips, 36, 2},
    {reg::CurrentShift, 6, 4},      {reg::CurrentShift + reg::ShiftTrips, 36, 2},
    {reg::LastShift, 6, 4},         {reg::LastShift + reg::ShiftTrips, 36, 2},
    {reg::LifetimeThousands, 1, 4},
};
} // namespace

int ValueLatch::sizeAt(std::uint16_t address)
{
    // An address inside a value does not count as a start: 1104 gives 4, as the second double word
    // from 1100, while 1105 gives 0.
    for (const auto& v : kLiveValues)
        if (address >= v.first && address < v.first + v.count * v.size && (address - v.first) % v.size == 0)
            return v.size;
    return 0;
}

std::optional<std::uint8_t> ValueLatch::take(std::uint16_t address, std::uint64_t nowMs)
{
    // A gap of exactly 100 ms still passes. Any other miss drops the remaining bytes too.
    if (m_left == 0 || address != m_next || nowMs - m_atMs > kHoldMs) {
        m_left = 0;
        return std::nullopt;
    }
    --m_left;
    ++m_next;
    return m_bytes[m_taken++];
}

void ValueLatch::hold(const BoardMemory& memory, std::uint16_t address, int size, std::uint64_t nowMs)
{
    // A double word at 1100 stores 1101 to 1103, which fills m_bytes; size must not exceed 4.
    for (int i = 1; i < size; ++i)
        m_bytes[static_cast<std::size_t>(i - 1)] = memory.byte(static_cast<std::uint16_t>(address + i));
    m_next = static_cast<std::uint16_t>(address + 1);
    m_left = size - 1;
    m_taken = 0;
    m_atMs = nowMs;
}

} // namespace kolven::board
