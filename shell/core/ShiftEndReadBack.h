#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kolven {

// A shift that ends on a running machine while a download's elements are read back
// moves the current shift's counts (elements 37..78) into the last shift's block
// (79..120, the same count 42 elements on) and starts the current ones from nought
// again: the read-back finds both blocks changed though the board took every value.
//
// `sent` and `read` are indexed by element; `read` is empty where an element was not
// read back or gave no value. True when `element`'s read-back is what such a shift end
// leaves: at least one current count read back lower than sent while its last-shift
// place holds at least what was sent to it, and this element's pair shows the same move.
bool shiftEndExplains(int element, const std::vector<std::int32_t>& sent,
                      const std::vector<std::optional<std::int64_t>>& read);

} // namespace kolven
