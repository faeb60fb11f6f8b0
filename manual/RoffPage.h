#pragma once

#include "ManualPage.h"

#include <string>

namespace kolven::manual {

// `page` as a manual page in the man macros, section 1.
std::string roffPage(const ManualPage& page);

} // namespace kolven::manual
