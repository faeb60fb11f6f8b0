#include "LocalTime.h"

namespace kolven {

std::tm localTime(std::time_t when)
{
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

long utcOffsetSeconds(std::time_t when)
{
    // The local fields read back as if they were UTC: the difference is the offset.
    std::tm local = localTime(when);
    const std::time_t asUtc = ::_mkgmtime(&local);
    return asUtc == static_cast<std::time_t>(-1) ? 0 : static_cast<long>(asUtc - when);
}

} // namespace kolven
