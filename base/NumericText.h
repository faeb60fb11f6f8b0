#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kolven {

// The numeric value of a text: its longest leading number (leading blanks
// skipped; sign, digits, decimal point, exponent); 0 when it starts with no number.
double numericValue(const std::string& text);

// True when the text is a number as a whole (blanks around it allowed).
bool isNumeric(const std::string& text);

// Rounds half to even; empty when the result does not fit the type.
std::optional<std::int16_t> roundToInt16(double value);
std::optional<std::int32_t> roundToInt32(double value);

} // namespace kolven
