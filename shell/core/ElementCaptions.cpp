/*
 * Looks up the captions of the set-up elements in a fixed table and makes up a numbered one for
 * other indexes.
 */
#include "ElementCaptions.h"

#include <array>

namespace kolven {

namespace {

// Elements 122..137 in element order.
constexpr std::array<const char*, 16> kSetupCaptions = {
    "Canfeed Enable Low Speed",
    "Canfeed Enable High Speed",
    "Applicator Roll Speed Calibrate",
    "Number of Pins to Pin Chain Blow-off Port",
    "Number of Cans to Blow-off for Each Misload",
    "Number of Cans to Blow-off at Infeed Open",
    "Number of Cans to Blow-off from Appl. No.1 at Restart",
    "Number of Cans to Blow-off from Appl. No.2 at Restart",
    "Q.C. Can Blow-off Port Shift Offset",
    "Bad Can Blow-off Solenoid ON Response Time (msec)",
    "Bad Can Blow-off Solenoid Off Response Time (msec)",
    "Q.C. Can Blow-off Solenoid ON Response Time (msec)",
    "Q.C. Can Blow-off Solenoid Off Response Time (msec)",
    "Bad Can Blow-off ON Position (degrees)",
    "Q.C. Can Blow-off ON Position (degrees)",
    "Can Gate Timing ON Position (degrees)",
};

} // namespace

std::string elementCaption(int index)
{
    // 122 picks entry 0 and 137 entry 15, the last; the bounds must move with the table, since
    // operator[] does not check them.
    if (index >= 122 && index <= 137)
        return kSetupCaptions[static_cast<std::size_t>(index - 122)];
    // Negative indexes end here too, so a caller gets some text for any number.
    return "Element " + std::to_string(index);
}

} // namespace kolven
