#pragma once

#include "link/Clock.h"

#include <chrono>
#include <optional>

namespace kolven {

using namespace std::chrono_literals;

// The stretch of time the trend shows: the last `span` up to now (live), or a
// stretch the user zoomed or panned to, which stays where it is.
class TrendWindow {
public:
    // The spans the user chooses from.
    static constexpr Duration kSpans[] = {10min, 60min, 8h};
    static constexpr Duration kShortest = 1min;

    Duration span() const { return m_span; }
    // Live again, over `span` (clamped to one minute .. eight hours).
    void setSpan(Duration span);
    bool live() const { return !m_from; }
    void goLive() { m_from.reset(); }

    // First and last moment shown at `now`.
    TimePoint from(TimePoint now) const;
    TimePoint to(TimePoint now) const { return from(now) + m_span; }

    // Zooms by `factor` (below 1 in, above 1 out) about `at`, keeping `at` where it is on the axis.
    void zoom(double factor, TimePoint at, TimePoint now);
    // Moves the shown stretch by `by` (negative: back in time). A stretch that
    // reaches now again is live.
    void pan(Duration by, TimePoint now);

private:
    void fix(TimePoint from, TimePoint now);

    Duration m_span = 60min;
    std::optional<TimePoint> m_from;
};

// The trend's window of the run, kept while the Main Display is away.
extern TrendWindow gTrendWindow;

} // namespace kolven
