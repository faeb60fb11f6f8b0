#pragma once

#include <string>

namespace kolven {

// The caption of data-set element `index` as the set-up view and the report name
// it ("Canfeed Enable Low Speed"); "Element N" for one without a caption of its own.
std::string elementCaption(int index);

} // namespace kolven
