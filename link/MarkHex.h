#pragma once

#include <cstdint>
#include <string>

namespace kolven {

// The maker's hexadecimal notation writes the digits 10 to 15 with the six
// characters that follow "9": ":" ";" "<" "=" ">" "?". So 0xAF is ":?".

// Every ":" ";" "<" "=" ">" "?" of `text` as "A".."F".
std::string markHexToHex(std::string text);
// Every upper-case "A".."F" of `text` as ":".."?"; lower-case letters stay.
std::string hexToMarkHex(std::string text);

// The value of one hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char c);

// The value of the hexadecimal digits at the start of `text`, up to the first
// other character; 0 for an empty text or one that starts with no digit. Saturates
// at the largest value instead of wrapping.
std::uint64_t leadingHexValue(const std::string& text);

// `value` in upper-case hexadecimal, with leading zeros up to `minDigits`.
std::string upperHex(std::uint64_t value, int minDigits);

} // namespace kolven
