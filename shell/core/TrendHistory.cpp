/*
 * Keeps the last hour of speed and blow-off readings and derives rates from them. Samples sit in
 * time order, each marked when it starts a line; lines() cuts the series at those marks, and
 * ratePerMinute works on the result, so no rate spans a break. TrendHistory pairs the two series
 * and counts revisions for its readers.
 */
#include "TrendHistory.h"

namespace kolven {

TrendHistory gTrendHistory;

void TrendSeries::add(TimePoint at, double value)
{
    // With the last sample kept at 10.0 s, a value at 10.3 s is dropped, one at 10.5 s is kept,
    // and one at 9.0 s empties the series first. A dropped value leaves m_breakPending set, so the
    // break still reaches the next kept one.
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
    // Looking at the front alone is enough because add keeps the samples in time order.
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
        // The first sample may lack the mark when forgetBefore has dropped the one that started
        // its line.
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
            if (i > 0 && line[i].value < line[i - 1].value) {
                if (!rates.empty())
                    out.push_back(std::move(rates));
                rates.clear();
                from = i;
                continue;
            }
            // `from` only moves forward, and stops at i at the latest, where the difference is
            // zero.
            while (line[i].at - line[from].at > window)
                ++from;
            const Duration span = line[i].at - line[from].at;
            // A count of 100 at 0 s and 106 at 30 s gives 6 / 0.5 = 12 a minute. The test against
            // zero prevents a division by zero when `shortest` is 0.
            if (from < i && span >= shortest && span > Duration::zero())
                rates.push_back({line[i].at, (line[i].value - line[from].value) / Minutes(span).count()});
        }
        if (!rates.empty())
            out.push_back(std::move(rates));
    }
    return out;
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
    ++m_revision;
}

void TrendHistory::forgetOlderThanSpan(TimePoint now)
{
    // Forgetting can only remove samples, so an equal total means that nothing changed.
    const std::size_t before = m_speed.size() + m_blowoffs.size();
    m_speed.forgetBefore(now - TrendSeries::kSpan);
    m_blowoffs.forgetBefore(now - TrendSeries::kSpan);
    if (m_speed.size() + m_blowoffs.size() != before)
        ++m_revision;
}

} // namespace kolven
