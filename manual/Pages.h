#pragma once

#include "ManualPage.h"

#include <string>

namespace kolven::manual {

// The pages of the three programs, for `version` and `date` ("2027-01-03").
// kolvenctl's options and commands come from its tables, kolven-board's control
// commands from the board's own list.
ManualPage kolvenctlPage(const std::string& version, const std::string& date);
ManualPage boardPage(const std::string& version, const std::string& date);
ManualPage kolvenPage(const std::string& version, const std::string& date);

} // namespace kolven::manual
