/*
 * Turns address texts into a byte number, a width and, for bits and flags, a mask. decodeAddress
 * reads the forms loosely and lets an unknown first letter fall back to byte 32; checkAddress puts
 * a strict test of the spelling in front of it and a range test behind it, so that it turns away
 * text the decoder alone would accept. Both try the forms in the same order: a trailing H, then a
 * dot, then the first letter.
 */
#include "Address.h"

#include "base/NumericText.h"

#include <cctype>

namespace kolven {

namespace {

std::optional<std::int32_t> wholeNumber(const std::string& text)
{
    if (!isNumeric(text))
        return std::nullopt;
    return roundToInt32(numericValue(text));
}

std::optional<std::int32_t> hexNumber(const std::string& text)
{
    std::int32_t value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        // Guards the multiplication below: 0x7FFFFFF * 16 + 15 is exactly 0x7FFFFFFF, the largest
        // int32_t.
        if (value > 0x7FFFFFF)
            return std::nullopt;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    return value;
}

bool allOf(const std::string& text, std::size_t from, std::size_t to, int (*is)(int))
{
    // An empty range passes, which is what lets a lone H through as byte 0; the other forms check
    // their length themselves.
    for (std::size_t i = from; i < to; ++i)
        if (!is(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The forms the link decodes, written out in full: nothing that the link would
// read as a leading number with something after it, and no text that falls back
// to the first flag byte for want of a known letter.
bool shapedAsAddress(const std::string& text)
{
    if (text.empty())
        return false;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
    const bool byteKind = first == 'B' || first == 'W' || first == 'D';
    // H is looked at before the first letter, so B12H is hexadecimal B12, not byte 12.
    if (last == 'H')
        return allOf(text, 0, text.size() - 1, std::isxdigit);
    if (const auto dot = text.find('.'); dot != std::string::npos)
        return std::isalpha(static_cast<unsigned char>(text[0])) && dot > 1 && allOf(text, 1, dot, std::isdigit) &&
               dot + 2 == text.size() && std::isdigit(static_cast<unsigned char>(text[dot + 1]));
    return (byteKind || first == 'F') && text.size() > 1 && allOf(text, 1, text.size(), std::isdigit);
}

} // namespace

AddressCheck checkAddress(const std::string& text)
{
    if (!shapedAsAddress(text))
        return AddressCheck::Malformed;
    const auto decoded = decodeAddress(text);
    if (!decoded)
        return AddressCheck::Malformed;
    // The width counts: B65535 is valid, but W65535 would need byte 65536 and is OutOfRange.
    return decoded->inRange() ? AddressCheck::Valid : AddressCheck::OutOfRange;
}

std::optional<DecodedAddress> decodeAddress(const std::string& text, std::int16_t previousMask)
{
    DecodedAddress out;
    out.mask = previousMask;
    if (text.empty()) {
        out.byte = 32;
        return out;
    }

    char last = text.back();
    if (last == 'H' || last == 'h') {
        std::string digits = text.substr(0, text.size() - 1);
        // The last two digits make the low byte and the rest the high part: 1F00H gives 31 * 256 +
        // 0 = 7936.
        std::string loText = digits.size() > 2 ? digits.substr(digits.size() - 2) : digits;
        std::string hiText = digits.size() > 2 ? digits.substr(0, digits.size() - 2) : std::string();
        auto lo = loText.empty() ? std::optional<std::int32_t>(0) : hexNumber(loText);
        auto hi = hiText.empty() ? std::optional<std::int32_t>(0) : hexNumber(hiText);
        // The bound keeps the sum below within int32_t: 0x7FFFFF * 256 + 255 is 0x7FFFFFFF.
        if (!lo || !hi || *hi > 0x7FFFFF)
            return std::nullopt;
        out.kind = 'B';
        out.byte = *hi * 256 + *lo;
        return out;
    }

    if (text.find('.') != std::string::npos) {
        if (text.size() < 3 || !std::isdigit(static_cast<unsigned char>(last)))
            return std::nullopt;
        // Drops the letter, the dot and a single bit digit: B120.3 gives byte 120, and its bit 3
        // gives mask 8.
        auto byte = wholeNumber(text.substr(1, text.size() - 3));
        if (!byte)
            return std::nullopt;
        int bit = last - '0';
        if (bit > 15)
            return std::nullopt;
        out.isBit = true;
        out.kind = 'B';
        out.byte = *byte;
        out.mask = static_cast<std::int16_t>(1 << bit);
        return out;
    }

    char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    std::string rest = text.substr(1);
    if (first == 'B' || first == 'W' || first == 'D') {
        auto byte = roundToInt32(numericValue(rest));
        if (!byte)
            return std::nullopt;
        out.kind = first;
        out.byte = *byte;
        return out;
    }
    if (first == 'F') {
        auto flag = wholeNumber(rest);
        if (!flag || *flag < 0)
            return std::nullopt;
        out.isBit = true;
        out.kind = 'B';
        // Eight flags share a byte, starting at byte 32: F825 is byte 32 + 103 = 135, bit 1, mask
        // 2.
        out.byte = 32 + *flag / 8;
        out.mask = static_cast<std::int16_t>(1 << (*flag % 8));
        return out;
    }
    out.kind = 'B';
    out.byte = 32;
    return out;
}

} // namespace kolven
