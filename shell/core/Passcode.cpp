/*
 * Converts typed text to a passcode, giving up at the first rule it breaks.
 */
#include "Passcode.h"

namespace kolven {

std::optional<std::uint16_t> passcodeValue(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(' ');
    const std::string digits = text.substr(first, last - first + 1);
    // Five digits reach 99999 at most, so the sum cannot overflow before the range check. Leading
    // zeros count too: 000012 is rejected.
    if (digits.size() > 5)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace kolven
