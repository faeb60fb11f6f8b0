#pragma once

#include <chrono>
#include <string>

namespace kolven {

// The local time as ISO 8601 with milliseconds and the offset from UTC: "2025-06-01T14:03:07.250+02:00".
std::string isoLocalTime(std::chrono::system_clock::time_point at);

} // namespace kolven
