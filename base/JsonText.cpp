/*
 * Builds the literal byte by byte, without checking that the text is valid UTF-8.
 */
#include "JsonText.h"

#include <cstdio>

namespace kolven {

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, bytes from 0x80 on would be negative and pass the test for control
        // characters below.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + '"';
}

} // namespace kolven
