#pragma once

#include <string>

namespace kolven {

// Port-map content (lines "n,device", as Support/PortMap.cfg holds them) in which
// port `number` names `device`: the first line for that number is replaced, further
// lines for it are dropped, and every other line is kept as it stands. A number that
// has no line yet gets one at the end. New lines end in CR LF; a device that holds a
// comma or blanks at either end is written in double quotes.
std::string withPortMapping(const std::string& content, int number, const std::string& device);

} // namespace kolven
