/*
 * Quotes a field only when it must: 5" pipe becomes "5"" pipe", while plain text passes unchanged.
 */
#include "CsvText.h"

namespace kolven {

std::string csvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

} // namespace kolven
