/*
 * Puts the calling thread to sleep on the standard library's steady clock.
 */
#include "Clock.h"

#include <thread>

namespace kolven {

void SystemClock::sleepUntil(TimePoint when)
{
    std::this_thread::sleep_until(when);
}

} // namespace kolven
