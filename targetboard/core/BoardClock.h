#pragma once

#include <string>
#include <vector>

namespace kolven::targetboard {

// One reading of the computer's clock, local time.
struct WallTime {
    int year = 2000; // four digits
    int month = 1;   // 1..12
    int day = 1;     // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The computer's clock now.
WallTime localWallTime();

// "07 : 04 : 09": hour, minute and second, two digits each.
std::string clockTimeText(const WallTime& now);
// "04 - 07 - 2003": month and day with two digits, the year with four.
std::string clockDateText(const WallTime& now);

// A value for a board register, as decimal text.
struct RegisterWrite {
    std::string address;
    std::string value;
    bool operator==(const RegisterWrite&) const = default;
};

// What "Set to Current Time" writes for one reading of the clock: the hour to
// B43012, the minute to B43010, the second to B43008, without leading zeros.
std::vector<RegisterWrite> currentTimeWrites(const WallTime& now);
// What "Set to Current Date" writes: the month to B43016, the day to B43015 and
// the year's last two digits to B43017 (2003 gives "03").
std::vector<RegisterWrite> currentDateWrites(const WallTime& now);

} // namespace kolven::targetboard
