#pragma once

#include "ManualPage.h"

#include <string>

namespace kolven::manual {

// `page` as a page of the program's help, in the help's own style, with a
// link back to the contents and its help links as "See also".
std::string htmlPage(const ManualPage& page);

} // namespace kolven::manual
