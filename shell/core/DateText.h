#pragma once

#include <ctime>
#include <string>

namespace kolven {

// A date and time as the system writes them, the same in every front end: its
// short date and its long time ("%x %X" of the C library's LC_TIME), as the
// "Date:" line of the export and the upload time show them.
std::string generalDateText(std::time_t when);

// generalDateText of the present moment.
std::string generalDateNow();

} // namespace kolven
