#pragma once

#include <chrono>

namespace kolven {

using SteadyClock = std::chrono::steady_clock;
using TimePoint = SteadyClock::time_point;
using Duration = SteadyClock::duration;

// Source of elapsed time for every wait in the link. Production code uses
// SystemClock; tests use FakeClock so that time-outs never wait for real.
class Clock {
public:
    virtual ~Clock() = default;
    // The current point on a monotonic time line.
    virtual TimePoint now() const = 0;
    // Blocks until `when` (returns at once if it has passed).
    virtual void sleepUntil(TimePoint when) = 0;
    // How long an event-loop timer must run to reach `when` on this clock: the time
    // left. A driver then calls sleepUntil(when) and goes on.
    virtual Duration eventLoopDelay(TimePoint when) const
    {
        auto left = when - now();
        return left > Duration::zero() ? left : Duration::zero();
    }
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override { return SteadyClock::now(); }
    void sleepUntil(TimePoint when) override;
};

// A clock that only moves when told to: sleeping jumps straight to the end.
class FakeClock final : public Clock {
public:
    TimePoint now() const override { return m_now; }
    void sleepUntil(TimePoint when) override
    {
        if (when > m_now)
            m_now = when;
    }
    // Its time moves only in sleepUntil, so a timer needs no real time to reach a point.
    Duration eventLoopDelay(TimePoint) const override { return Duration::zero(); }
    void advance(Duration d) { m_now += d; }

private:
    TimePoint m_now{std::chrono::hours(1)};
};

// A point in time after which a wait gives up.
class Deadline {
public:
    Deadline(const Clock& clock, Duration fromNow) : m_clock(&clock), m_at(clock.now() + fromNow) {}
    bool passed() const { return m_clock->now() >= m_at; }
    TimePoint at() const { return m_at; }
    Duration remaining() const
    {
        auto left = m_at - m_clock->now();
        return left > Duration::zero() ? left : Duration::zero();
    }

private:
    const Clock* m_clock;
    TimePoint m_at;
};

} // namespace kolven
