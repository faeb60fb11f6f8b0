#include "NumericText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace kolven {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Copies the longest leading number of `text` without its blanks; sets
// `consumedAll` when nothing but blanks follows it.
std::string leadingNumber(const std::string& text, bool& consumedAll)
{
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    std::string compact = text.substr(start);

    std::size_t i = 0;
    std::string out;
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-'))
        out += compact[i++];
    std::size_t digits = 0;
    while (i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]))) {
        out += compact[i++];
        ++digits;
    }
    if (i < compact.size() && compact[i] == '.') {
        out += compact[i++];
        while (i < compact.size() && std::isdigit(static_cast<unsigned char>(compact[i]))) {
            out += compact[i++];
            ++digits;
        }
    }
    // Digits on both sides of the point count together: ".5" and "5." are numbers, while "-" and
    // "." alone are not.
    if (digits == 0) {
        consumedAll = false;
        return {};
    }
    // The exponent letter may be E or D in either case; the copy gets "e", which from_chars
    // understands and numericValue searches for.
    if (i < compact.size() && (compact[i] == 'e' || compact[i] == 'E' || compact[i] == 'd' || compact[i] == 'D')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-'))
            exponent += compact[j++];
        std::size_t expDigits = 0;
        while (j < compact.size() && std::isdigit(static_cast<unsigned char>(compact[j]))) {
            exponent += compact[j++];
            ++expDigits;
        }
        // A letter without exponent digits is not part of the number: "12e" gives 12, and
        // `consumedAll` becomes false because the "e" is left over.
        if (expDigits > 0) {
            out += exponent;
            i = j;
        }
    }
    while (i < compact.size() && isBlank(compact[i]))
        ++i;
    consumedAll = (i == compact.size());
    return out;
}

} // namespace

double numericValue(const std::string& text)
{
    bool all = false;
    std::string number = leadingNumber(text, all);
    if (number.empty())
        return 0.0;
    return std::strtod(number.c_str(), nullptr);
}

bool isNumeric(const std::string& text)
{
    bool all = false;
    std::string number = leadingNumber(text, all);
    return !number.empty() && all;
}

std::optional<std::int16_t> roundToInt16(double value)
{
    // NaN needs this test: it compares false with both limits below and would reach the cast.
    if (!std::isfinite(value))
        return std::nullopt;
    double r = std::nearbyint(value); // default rounding mode: half to even
    // The range is checked after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768
    // and is refused.
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> roundToInt32(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    double r = std::nearbyint(value);
    // A double holds every 32-bit integer exactly, so both limits are exact.
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

} // namespace kolven
