/*
 * Relies on localtime_r, which fills the caller's own structure, and on its tm_gmtoff field.
 */
#include "LocalTime.h"

namespace kolven {

std::tm localTime(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

long utcOffsetSeconds(std::time_t when)
{
    return localTime(when).tm_gmtoff;
}

} // namespace kolven
