#pragma once

#include <string>

namespace kolven {

// `text` as one field of a comma-separated line: as it is, or in double quotes
// (its own quotes doubled) when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);

} // namespace kolven
