/*
 * Issues a blow-off as three guarded writes, the target ahead of both flags.
 */
#include "QCBlowoff.h"

#include "ViewContext.h"

#include <string>

void SendQCBlowoff(std::int16_t target)
{
    kolven::views::writeUnlessFaulted("B2088", std::to_string(target));
    kolven::views::writeUnlessFaulted("F825", "1");
    kolven::views::writeUnlessFaulted("F102", "1");
}
