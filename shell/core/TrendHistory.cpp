/*
 * Keeps timestamped samples per series and derives what a chart needs from them: unbroken lines,
 * rates, the part within a time range and a percentile. Samples stay in time order, which dropping
 * from the front and the binary searches rely on. Breaks are stored as a flag on the sample that
 * starts a line, and the lines are built anew on each request. The history raises its revision
 * when its series change.
 */
#include "TrendHistory.h"

#include <algorithm>

namespace kolven {

TrendHistory gTrendHistory;

namespace {
const Clock*& clockInUse()
{
    static const Clock* clock = nullptr;
    return clock;
}
} // namespace

void setTrendClock(const Clock* clock)
{
    clockInUse() = clock;
}

const Clock& trendClock()
{
    static const SystemClock system;
    const Clock* set = clockInUse();
    return set ? *set : system;
}

std::optional<TimePoint> TrendSeries::newest() const
{
    if (m_samples.empty())
        return std::nullopt;
    return m_samples.back().at;
}

void TrendSeries::add(TimePoint at, double value)
{
    // With a value kept at 10.0 s, one at 10.3 s is dropped, one at 10.5 s is kept, and one at 9.9
    // s clears the series. A dropped value leaves a pending break in place for the next kept one.
    if (!m_samples.empty() && at < m_samples.back().at + kSpacing) {
        // A value from before the last kept one (a clock set back) would break
        // the time order; it starts the series afresh.
        if (at >= m_samples.back().at)
            return;
        m_samples.clear();
    }
    const bool startsLine = m_breakPending || m_samples.empty() || at - m_samples.back().at > kLongestStep;
    m_samples.push_back({at, value, startsLine});
    m_breakPending = false;
    forgetBefore(at - kSpan);
}

void TrendSeries::forgetBefore(TimePoint oldest)
{
    while (!m_samples.empty() && m_samples.front().at < oldest)
        m_samples.pop_front();
}

void TrendSeries::clear()
{
    m_samples.clear();
    m_breakPending = true;
}

std::vector<TrendLine> TrendSeries::lines() const
{
    std::vector<TrendLine> out;
    for (const Sample& s : m_samples) {
        // The sample that began a line may have been dropped for age, so the first one left opens
        // a line whatever its flag.
        if (out.empty() || s.startsLine)
            out.emplace_back();
        out.back().push_back({s.at, s.value});
    }
    return out;
}

std::vector<TrendLine> ratePerMinute(const std::vector<TrendLine>& counts, Duration window, Duration shortest)
{
    using Minutes = std::chrono::duration<double, std::ratio<60>>;
    std::vector<TrendLine> out;
    for (const TrendLine& line : counts) {
        TrendLine rates;
        std::size_t from = 0; // the oldest sample of the stretch within the window
        for (std::size_t i = 0; i < line.size(); ++i) {
            // The lower count becomes the new base; measuring across the drop would give a
            // negative rate.
            if (i > 0 && line[i].value < line[i - 1].value) {
                if (!rates.empty())
                    out.push_back(std::move(rates));
                rates.clear();
                from = i;
                continue;
            }
            // Example with the 30 s window: counts 100 at 0 s, 103 at 20 s and 110 at 35 s. At 35
            // s the base moves to the 20 s sample, giving 7 over 0.25 minutes, a rate of 28.
            while (line[i].at - line[from].at > window)
                ++from;
            const Duration span = line[i].at - line[from].at;
            if (from < i && span >= shortest && span > Duration::zero())
                rates.push_back({line[i].at, (line[i].value - line[from].value) / Minutes(span).count()});
        }
        if (!rates.empty())
            out.push_back(std::move(rates));
    }
    return out;
}

std::vector<TrendLine> linesBetween(const std::vector<TrendLine>& lines, TimePoint from, TimePoint to)
{
    std::vector<TrendLine> out;
    for (const TrendLine& line : lines) {
        if (line.empty() || line.back().at < from || line.front().at > to)
            continue;
        auto first =
            std::lower_bound(line.begin(), line.end(), from, [](const TrendPoint& p, TimePoint t) { return p.at < t; });
        auto last =
            std::upper_bound(line.begin(), line.end(), to, [](TimePoint t, const TrendPoint& p) { return t < p.at; });
        // Stepping one point out on each side also covers a range that falls between two points:
        // it yields both of them.
        if (first != line.begin())
            --first;
        if (last != line.end())
            ++last;
        out.emplace_back(first, last);
    }
    return out;
}

double percentile(const std::vector<TrendLine>& lines, double share)
{
    std::vector<double> values;
    for (const TrendLine& line : lines)
        for (const TrendPoint& p : line)
            values.push_back(p.value);
    if (values.empty())
        return 0;
    // The rank is rounded down: a share of 0.95 of ten values gives 8.55, so the ninth smallest is
    // returned.
    const auto rank = static_cast<std::size_t>(std::clamp(share, 0.0, 1.0) * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(rank), values.end());
    return values[rank];
}

void TrendHistory::wentOffline(TimePoint at)
{
    // Repeated calls while off line keep the first moment and leave the revision alone.
    if (m_offlineSince)
        return;
    m_offlineSince = at;
    breakLines();
}

void TrendHistory::addSpeed(TimePoint at, double cansPerMinute)
{
    m_speed.add(at, cansPerMinute);
    ++m_revision;
}

void TrendHistory::addBlowoffs(TimePoint at, double count)
{
    m_blowoffs.add(at, count);
    ++m_revision;
}

void TrendHistory::breakLines()
{
    m_speed.breakLine();
    m_blowoffs.breakLine();
    ++m_revision;
}

void TrendHistory::clear()
{
    m_speed.clear();
    m_blowoffs.clear();
    m_offlineSince.reset();
    ++m_revision;
}

void TrendHistory::forgetOlderThanSpan(TimePoint now)
{
    const std::size_t before = m_speed.size() + m_blowoffs.size();
    m_speed.forgetBefore(now - TrendSeries::kSpan);
    m_blowoffs.forgetBefore(now - TrendSeries::kSpan);
    if (m_speed.size() + m_blowoffs.size() != before)
        ++m_revision;
}

} // namespace kolven
