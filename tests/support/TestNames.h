#pragma once

#include <string>

namespace kolven::test {

// A text spelled as a test name: letters and digits kept, every other character
// named ("B120.3" gives "B120Dot3", " 45 %" gives "Blank45BlankPercent"); "Empty" for "".
std::string nameOf(const std::string& text);

} // namespace kolven::test
