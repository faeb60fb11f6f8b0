#pragma once

#include <chrono>

namespace kolven::board {

// When the board's replies leave on a serial line of a given speed: a host
// byte has arrived once its ten bits have been received, and a reply is on
// the host's side once its own ten bits have been sent. Bytes follow each
// other on each direction of the line. Times are absolute points on the
// steady clock, so waits never drift.
class LineTiming {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // baud 0 = no line timing: everything happens at once.
    explicit LineTiming(int baud = 0) { setBaud(baud); }
    void setBaud(int baud);
    Clock::duration byteTime() const { return m_byteTime; }

    // A host byte seen at `seen` has been fully received at the returned time.
    TimePoint received(TimePoint seen);
    // The reply to a byte received at `receivedAt`, sent after `extraDelay`,
    // reaches the host at the returned time.
    TimePoint replyArrives(TimePoint receivedAt, Clock::duration extraDelay = Clock::duration::zero());
    // Forgets the bytes on the line (a cable pulled).
    void reset();

private:
    Clock::duration m_byteTime{};
    TimePoint m_receiveFree{};
    TimePoint m_sendFree{};
};

} // namespace kolven::board
