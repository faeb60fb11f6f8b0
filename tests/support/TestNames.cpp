/*
 * Turns a text into letters and digits, as test names need; different texts can give the same
 * name, such as "." and "Dot".
 */
#include "TestNames.h"

#include <cctype>

namespace kolven::test {

std::string nameOf(const std::string& text)
{
    if (text.empty())
        return "Empty";
    std::string out;
    for (char c : text) {
        // isalnum() needs a non-negative value. Characters without a word become X and their
        // decimal code: "#" gives "X35".
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            out += c;
        else if (c == '.')
            out += "Dot";
        else if (c == ',')
            out += "Comma";
        else if (c == ' ')
            out += "Blank";
        else if (c == '%')
            out += "Percent";
        else if (c == '-')
            out += "Minus";
        else if (u == 0xB0)
            out += "Degree";
        else
            out += "X" + std::to_string(u);
    }
    return out;
}

} // namespace kolven::test
