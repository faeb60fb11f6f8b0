#include "RealTimeClock.h"

#include "base/LocalTime.h"

#include "Registers.h"

#include <algorithm>

namespace kolven::board {

namespace {
int daysInMonth(int month, int year)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}
} // namespace

RealTimeClock::RealTimeClock(BoardMemory& memory) : m_memory(memory), m_wall([] { return std::time(nullptr); }) {}

void RealTimeClock::publish()
{
    std::time_t t = now();
    const std::tm tm = localTime(t);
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
    tm.tm_year = 100 + m_memory.byte(reg::ClockYear);
    // The host sets a date one field at a time (month, then day, then year): a day the
    // month just written does not have is held at its last day, so that it cannot roll
    // the date into the next month before the day itself arrives.
    int month = std::clamp<int>(m_memory.byte(reg::ClockMonth), 1, 12);
    tm.tm_mon = month - 1;
    tm.tm_mday = std::clamp<int>(m_memory.byte(reg::ClockDay), 1, daysInMonth(month, 2000 + tm.tm_year - 100));
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm); // seconds, minutes and hours out of range roll over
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
