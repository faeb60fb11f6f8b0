#pragma once

#include "link/RSComm.h"

#include <vector>

namespace kolven {

class Prompter;

// Tells the user in one box (title "KOLVEN") which bytes the board may have stored
// unasked after a late reply, one line each: "B1279 may hold 255 after a late
// reply". Nothing is shown for an empty list.
void reportStrayBytes(Prompter& prompter, const std::vector<RSComm::StrayByte>& strays);

} // namespace kolven
