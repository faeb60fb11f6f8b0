/*
 * Keeps, for each direction, the time its last byte ends, so a new byte starts no earlier than
 * that.
 */
#include "LineTiming.h"

#include <algorithm>

namespace kolven::board {

void LineTiming::setBaud(int baud)
{
    using namespace std::chrono;
    // 8N1: a start bit, eight data bits and a stop bit.
    m_byteTime =
        baud > 0 ? duration_cast<Clock::duration>(nanoseconds(10'000'000'000LL / baud)) : Clock::duration::zero();
}

LineTiming::TimePoint LineTiming::received(TimePoint seen)
{
    // At 9600 baud a byte takes about 1.04 ms, so two bytes seen together are complete after 1.04
    // and 2.08 ms.
    m_receiveFree = std::max(seen, m_receiveFree) + m_byteTime;
    return m_receiveFree;
}

LineTiming::TimePoint LineTiming::replyArrives(TimePoint receivedAt, Clock::duration extraDelay)
{
    m_sendFree = std::max(receivedAt + extraDelay, m_sendFree) + m_byteTime;
    return m_sendFree;
}

void LineTiming::reset()
{
    m_receiveFree = TimePoint{};
    m_sendFree = TimePoint{};
}

} // namespace kolven::board
