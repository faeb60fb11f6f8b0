#pragma once

#include <string>

namespace kolven::manual {

// The bash completion of kolvenctl, from its option and command tables: the
// commands, the options before and after them, the values an option takes,
// the letters of an address, the files an operand names.
std::string bashCompletion();

} // namespace kolven::manual
