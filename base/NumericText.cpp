/*
 * Turns text into numbers independently of the locale, and numbers into integers with a range
 * check. leadingNumber() picks out the part that reads as a number, in a form std::from_chars
 * accepts; numericValue() converts it, while isNumeric() only asks whether anything else follows.
 * So "12 V" has the value 12 but is not numeric.
 */
#include "NumericText.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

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
    // Counts digits on both sides of the point: ".5" and "5." are numbers, a lone "." or "-" is
    // not.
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
    if (digits == 0) {
        consumedAll = false;
        return {};
    }
    // D is accepted as an exponent letter and rewritten as e, the form from_chars knows: "1D3"
    // becomes "1e3".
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
        // An exponent letter without digits is left unread: "5e" gives "5" with a rest, so it has
        // a value but is not numeric.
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
    // The decimal point is always the period: the program runs with the user's
    // locale, and a field must read "5.4" the same on every machine.
    const bool negative = number[0] == '-';
    // from_chars refuses a leading plus, so the sign is taken off here and a minus is applied at
    // the end.
    const std::size_t from = (number[0] == '-' || number[0] == '+') ? 1 : 0;
    double value = 0.0;
    const auto result = std::from_chars(number.data() + from, number.data() + number.size(), value);
    // from_chars leaves value untouched on this error. With the exponent's sign deciding, "1e999"
    // gives infinity and "1e-999" zero.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large grows to infinity, too small shrinks to zero.
        const auto e = number.find('e');
        const bool tiny = e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

bool isNumeric(const std::string& text)
{
    bool all = false;
    std::string number = leadingNumber(text, all);
    return !number.empty() && all;
}

std::optional<std::int16_t> roundToInt16(double value)
{
    // NaN would slip through the range test below, since its comparisons are false, and casting it
    // is undefined.
    if (!std::isfinite(value))
        return std::nullopt;
    double r = std::nearbyint(value); // default rounding mode: half to even
    // Tested after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and does not.
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> roundToInt32(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    double r = std::nearbyint(value);
    // Both limits are exact in a double, so the comparison loses nothing.
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

} // namespace kolven
