/*
 * Converts between numbers, ordinary hexadecimal and a notation whose digits go on past "9" in
 * character order. Both letter runs are six consecutive character codes, so each text conversion
 * is a fixed shift that leaves other characters alone.
 */
#include "MarkHex.h"

#include <limits>

namespace kolven {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string markHexToHex(std::string text)
{
    // Example: "=" lies three places after ":", so it becomes "D".
    for (char& c : text)
        if (c >= ':' && c <= '?')
            c = static_cast<char>('A' + (c - ':'));
    return text;
}

std::string hexToMarkHex(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'F')
            c = static_cast<char>(':' + (c - 'A'));
    return text;
}

std::uint64_t leadingHexValue(const std::string& text)
{
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : text) {
        int d = hexDigitValue(c);
        if (d < 0)
            break;
        // Tested before multiplying, because unsigned arithmetic would wrap silently. Sixteen "F"
        // digits still fit exactly; one digit more saturates.
        if (value > (kMax - static_cast<std::uint64_t>(d)) / 16)
            return kMax;
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    return value;
}

std::string upperHex(std::uint64_t value, int minDigits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The loop runs at least once, so zero gives "0" rather than an empty text.
    do {
        out.insert(out.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value > 0);
    if (static_cast<int>(out.size()) < minDigits)
        out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
    return out;
}

} // namespace kolven
