/*
 * Breaks a moment down into local time and formats it in a fixed buffer; text too long for it
 * comes back empty.
 */
#include "DateText.h"

#include "base/LocalTime.h"

namespace kolven {

std::string generalDateText(std::time_t when)
{
    const std::tm local = localTime(when);
    char buffer[128];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%x %X", &local);
    return std::string(buffer, n);
}

std::string generalDateNow()
{
    return generalDateText(std::time(nullptr));
}

} // namespace kolven
