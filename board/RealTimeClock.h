#pragma once

#include "BoardMemory.h"

#include <ctime>
#include <functional>

namespace kolven::board {

// The board's real-time clock: hour, minute, second, day, month and two-digit
// year bytes that tick with the host's clock. A write to any of them sets the
// board's time; from then on it keeps that distance to the host's clock.
class RealTimeClock {
public:
    using WallClock = std::function<std::time_t()>;

    explicit RealTimeClock(BoardMemory& memory);

    // Replaces the host clock (tests use a fixed time).
    void setWallClock(WallClock clock) { m_wall = std::move(clock); }
    // The board's time now.
    std::time_t now() const { return m_wall() + m_offset; }
    // Writes the board's time into the clock registers.
    void publish();
    // Takes the clock registers as they stand as the board's new time.
    void adoptRegisters();
    static bool isClockRegister(std::uint16_t address);

private:
    BoardMemory& m_memory;
    WallClock m_wall;
    long long m_offset = 0;
};

} // namespace kolven::board
