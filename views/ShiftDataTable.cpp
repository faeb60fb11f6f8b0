/*
 * Answers address, caption and tab lookups by data index from the compile-time table, whose block
 * ends are asserted below.
 */
#include "ShiftDataTable.h"

namespace kolven::views {

// Spindle words are two bytes apart: 1020 + 2 * 35 = 1090 at index 36.
static_assert(kShiftDataTable[36].byteAddress == 1090 && kShiftDataTable[78].byteAddress == 1194 &&
              kShiftDataTable[120].byteAddress == 1294);
static_assert(kShiftDataTable[40].byteAddress == 1116 && kShiftDataTable[42].byteAddress == 1112);

std::string shiftDataAddress(int k)
{
    const auto& e = kShiftDataTable.at(static_cast<std::size_t>(k));
    return std::string(1, e.kind) + std::to_string(e.byteAddress);
}

std::string shiftDataCaption(int k)
{
    const auto& e = kShiftDataTable.at(static_cast<std::size_t>(k));
    return e.label ? std::string(e.label) : "#" + std::to_string(e.spindle);
}

int shiftDataTabOf(int k)
{
    // Both range ends count, so 36 gives tab 0 and 37 gives tab 1.
    for (int t = 0; t < static_cast<int>(kShiftDataTabs.size()); ++t)
        if (k >= kShiftDataTabs[t].first && k <= kShiftDataTabs[t].last)
            return t;
    return -1;
}

} // namespace kolven::views
