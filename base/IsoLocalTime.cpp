/*
 * Builds the time stamp in two parts: strftime writes date and time, then snprintf appends
 * milliseconds and offset behind them.
 */
#include "IsoLocalTime.h"

#include "LocalTime.h"

#include <cstdio>
#include <ctime>

namespace kolven {

std::string isoLocalTime(std::chrono::system_clock::time_point at)
{
    using namespace std::chrono;
    // Rounding down keeps the milliseconds positive before 1970 too: -250 ms splits into -1 s and
    // 750 ms.
    const auto seconds = floor<std::chrono::seconds>(at);
    const auto ms = duration_cast<milliseconds>(at - seconds).count();
    const std::time_t t = system_clock::to_time_t(seconds);
    const std::tm local = localTime(t);
    char text[64];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // Not strftime's %z: Windows' C library gives the zone's name there, or nothing.
    const long offset = utcOffsetSeconds(t) / 60;
    // The sign is printed apart, so -210 minutes becomes "-03:30".
    const long minutes = offset < 0 ? -offset : offset;
    std::snprintf(text + n, sizeof text - n, ".%03lld%c%02ld:%02ld", static_cast<long long>(ms), offset < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return text;
}

} // namespace kolven
