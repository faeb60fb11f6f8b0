/*
 * Holds the shown stretch of time as a span plus an optional fixed start; without a start the
 * window follows now. Panning, and zooming away from the live right edge, work out a new start and
 * pass it through fix, which limits it and goes live again when the end reaches now.
 */
#include "TrendWindow.h"

#include "TrendHistory.h"

#include <algorithm>

namespace kolven {

TrendWindow gTrendWindow;

void TrendWindow::setSpan(Duration span)
{
    m_span = std::clamp(span, kShortest, TrendSeries::kSpan);
    m_from.reset();
}

TimePoint TrendWindow::from(TimePoint now) const
{
    return m_from ? *m_from : now - m_span;
}

void TrendWindow::fix(TimePoint from, TimePoint now)
{
    // Never past now, never before the history's reach.
    const TimePoint earliest = now - TrendSeries::kSpan;
    from = std::clamp(from, earliest, std::max(earliest, now - m_span));
    if (from + m_span >= now)
        m_from.reset();
    else
        m_from = from;
}

void TrendWindow::zoom(double factor, TimePoint at, TimePoint now)
{
    const TimePoint start = from(now);
    const Duration wanted = std::chrono::duration_cast<Duration>(m_span * factor);
    const Duration span = std::clamp(wanted, kShortest, TrendSeries::kSpan);
    // Fraction of the axis left of `at`. Halving 60 minutes about the 45 minute mark gives 0.75,
    // so the new start lies 22.5 minutes before `at`.
    const double where = m_span.count() > 0 ? static_cast<double>((at - start).count()) / m_span.count() : 1.0;
    const TimePoint newFrom = at - std::chrono::duration_cast<Duration>(span * std::clamp(where, 0.0, 1.0));
    const bool wasLive = live();
    m_span = span;
    // Zooming a live chart about its right edge keeps it live.
    if (wasLive && where >= 0.98)
        m_from.reset();
    else
        fix(newFrom, now);
}

void TrendWindow::pan(Duration by, TimePoint now)
{
    fix(from(now) + by, now);
}

} // namespace kolven
