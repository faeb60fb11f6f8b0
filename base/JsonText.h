#pragma once

#include <string>

namespace kolven {

// A JSON string literal of `text`: quotes and backslashes escaped, line breaks and
// tabs as \n, \r, \t, other control characters as \u00XX; bytes from 0x80 on as
// they are (UTF-8 stays UTF-8).
std::string jsonString(const std::string& text);

} // namespace kolven
