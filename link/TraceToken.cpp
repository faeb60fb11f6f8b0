/*
 * Converts between a traced byte and its three-character token, a direction mark and two hex
 * digits, written in upper case but read in either case.
 */
#include "TraceToken.h"

namespace kolven {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string traceToken(char direction, std::uint8_t value, bool hidden)
{
    if (hidden)
        return {direction, '*', '*'};
    return {direction, kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

std::optional<TracedByte> parseTraceToken(std::string_view token)
{
    if (token.size() != 3 || (token[0] != '>' && token[0] != '<'))
        return std::nullopt;
    const int high = hexDigit(token[1]);
    const int low = hexDigit(token[2]);
    // The asterisks of a hidden byte are no hex digits, so its token ends here.
    if (high < 0 || low < 0)
        return std::nullopt;
    // ">3C" gives 3 * 16 + 12 = 60.
    return TracedByte{token[0], static_cast<std::uint8_t>(high * 16 + low)};
}

} // namespace kolven
