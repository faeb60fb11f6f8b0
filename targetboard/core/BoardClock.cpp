/*
 * Turns one reading of the computer's clock into display text and into register writes for the
 * board. Callers take a WallTime once and pass it on, so hour, minute and second belong to the
 * same moment.
 */
#include "BoardClock.h"

#include "SetupFields.h"
#include "base/LocalTime.h"

#include <cstdio>
#include <ctime>

namespace kolven::targetboard {

namespace {

std::string joined(int a, const char* between, int b, int c, int lastDigits)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d%s%02d%s%0*d", a, between, b, between, lastDigits, c);
    return buffer;
}

} // namespace

WallTime localWallTime()
{
    const std::tm local = localTime(std::time(nullptr));
    // The C library counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

std::string clockTimeText(const WallTime& now)
{
    return joined(now.hour, " : ", now.minute, now.second, 2);
}

std::string clockDateText(const WallTime& now)
{
    return joined(now.month, " - ", now.day, now.year, 4);
}

std::vector<RegisterWrite> currentTimeWrites(const WallTime& now)
{
    // Relies on the order of kSetupFields: entries 2 to 4 are hour, minute, second.
    return {{kSetupFields[2].address, std::to_string(now.hour)},
            {kSetupFields[3].address, std::to_string(now.minute)},
            {kSetupFields[4].address, std::to_string(now.second)}};
}

std::vector<RegisterWrite> currentDateWrites(const WallTime& now)
{
    char year[8];
    // The second modulo keeps the result within 0 to 99 even for a negative year: -1 gives 99.
    std::snprintf(year, sizeof year, "%02d", ((now.year % 100) + 100) % 100);
    return {{kSetupFields[5].address, std::to_string(now.month)},
            {kSetupFields[6].address, std::to_string(now.day)},
            {kSetupFields[7].address, year}};
}

} // namespace kolven::targetboard
