#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kolven::targetboard {

// The board's byte registers that the dialog shows and sets: two network
// addresses and the real-time clock.
struct SetupField {
    const char* address; // SetupAdd(i)
    const char* caption; // lblSetupDesc(i)
    std::int32_t min;
    std::int32_t max;
};
inline constexpr std::array<SetupField, 8> kSetupFields = {{
    {"B8180", "Current Network Address 1:", 1, 32},
    {"B8191", "Current Network Address 2:", 1, 32},
    {"B43012", "Hr.", 0, 23},
    {"B43010", "Min.", 0, 59},
    {"B43008", "Sec.", 0, 59},
    {"B43016", "Mo.", 1, 12},
    {"B43015", "Day", 1, 31},
    {"B43017", "Yr.", 0, 99},
}};
inline constexpr int kSecondNetworkAddressField = 1;
// Fields 2 to 7 are the clock: time (hour, minute, second), then date (month, day, year).
inline constexpr int kFirstClockField = 2;

// Fields 0 and 1 are shown while visible, the clock fields while enabled.
inline constexpr bool isNetworkField(int field)
{
    return field < kFirstClockField;
}

// The title of the box that refuses an entry: "Set-up" and the row's caption, no space between.
std::string refusalTitle(int field);

// A read value as the field shows it: its last two characters after "00" in
// front (5 gives "05", 123 gives "23").
std::string twoDigitText(const std::string& valueText);

// Board types by the character of their code.
// Only the R7737 co-processor ("6") and the V5382 display module ("A") have a real-time clock.
bool hasRealTimeClock(std::int16_t boardType);
// Only the V5382 display module ("A") has a second network address.
bool hasSecondNetworkAddress(std::int16_t boardType);
// The R7733 processor board ("2") names the slot of its co-processor.
bool showsCoCpuSlot(std::int16_t boardType);

// The comment above the network addresses.
std::string networkAddressComment();

} // namespace kolven::targetboard
