#pragma once

#include <ctime>

namespace kolven {

// `when` broken down in the local time zone, safely for more than one thread
// (LocalTimePosix.cpp, LocalTimeWin32.cpp).
std::tm localTime(std::time_t when);

// How far the local time zone is ahead of UTC at `when`, in seconds, summer time included.
long utcOffsetSeconds(std::time_t when);

} // namespace kolven
