/*
 * Converts a time to local time with the platform's own call and formats it for display.
 */
#include "DateText.h"

namespace kolven {

std::string generalDateText(std::time_t when)
{
    std::tm local{};
#if defined(_WIN32)
    // The Windows call takes its arguments in the opposite order to localtime_r.
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    char buffer[128];
    // A text that does not fit gives a length of 0, hence an empty string.
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%x %X", &local);
    return std::string(buffer, n);
}

std::string generalDateNow()
{
    return generalDateText(std::time(nullptr));
}

} // namespace kolven
