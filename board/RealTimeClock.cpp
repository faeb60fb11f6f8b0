#include "RealTimeClock.h"

#include "Registers.h"

namespace kolven::board {

RealTimeClock::RealTimeClock(BoardMemory& memory) : m_memory(memory), m_wall([] { return std::time(nullptr); }) {}

void RealTimeClock::publish()
{
    std::time_t t = now();
    std::tm tm{};
    localtime_r(&t, &tm);
    m_memory.setByte(reg::ClockSecond, static_cast<std::uint8_t>(tm.tm_sec));
    m_memory.setByte(reg::ClockMinute, static_cast<std::uint8_t>(tm.tm_min));
    m_memory.setByte(reg::ClockHour, static_cast<std::uint8_t>(tm.tm_hour));
    m_memory.setByte(reg::ClockWeekday, static_cast<std::uint8_t>(tm.tm_wday + 1));
    m_memory.setByte(reg::ClockDay, static_cast<std::uint8_t>(tm.tm_mday));
    m_memory.setByte(reg::ClockMonth, static_cast<std::uint8_t>(tm.tm_mon + 1));
    m_memory.setByte(reg::ClockYear, static_cast<std::uint8_t>(tm.tm_year % 100));
}

void RealTimeClock::adoptRegisters()
{
    std::tm tm{};
    tm.tm_sec = m_memory.byte(reg::ClockSecond);
    tm.tm_min = m_memory.byte(reg::ClockMinute);
    tm.tm_hour = m_memory.byte(reg::ClockHour);
    tm.tm_mday = m_memory.byte(reg::ClockDay);
    tm.tm_mon = m_memory.byte(reg::ClockMonth) - 1;
    tm.tm_year = 100 + m_memory.byte(reg::ClockYear);
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm); // out-of-range fields roll over as a clock chip's would
    if (t == static_cast<std::time_t>(-1))
        return;
    m_offset = static_cast<long long>(t) - static_cast<long long>(m_wall());
    publish();
}

bool RealTimeClock::isClockRegister(std::uint16_t address)
{
    return address >= reg::ClockSecond && address <= reg::ClockYear;
}

} // namespace kolven::board
