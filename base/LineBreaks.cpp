/*
 * Writes LF for each CR and steps over an LF right behind it, so CR LF CR LF stays two breaks.
 */
#include "LineBreaks.h"

namespace kolven {

std::string withLineFeeds(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace kolven
