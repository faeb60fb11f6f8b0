#pragma once

#include "link/Clock.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace kolven {

using namespace std::chrono_literals;

// One value of a trend at the moment it was read.
struct TrendPoint {
    TimePoint at;
    double value = 0;
    bool operator==(const TrendPoint&) const = default;
};

// A stretch of a trend without a break, oldest point first.
using TrendLine = std::vector<TrendPoint>;

// The timestamped values of one series over the last eight hours: at most one
// value every half second is kept (the first of each half second), values older
// than eight hours before the newest are dropped. A break (the link off line,
// or no value for more than ten seconds) ends the line: the next value starts
// a new one.
class TrendSeries {
public:
    static constexpr Duration kSpan = 8h;
    static constexpr Duration kSpacing = 500ms;
    static constexpr Duration kLongestStep = 10s;

    // Adds a value read at `at`. A value less than kSpacing after the last kept
    // one, or older than it, is not kept.
    void add(TimePoint at, double value);
    // The next value starts a new line.
    void breakLine() { m_breakPending = true; }
    // Drops the values read before `oldest`.
    void forgetBefore(TimePoint oldest);
    void clear();

    bool empty() const { return m_samples.empty(); }
    std::size_t size() const { return m_samples.size(); }
    // When the newest value was read; empty when there is none.
    std::optional<TimePoint> newest() const;
    // The kept values, split into lines.
    std::vector<TrendLine> lines() const;

private:
    struct Sample {
        TimePoint at;
        double value;
        bool startsLine;
    };
    std::deque<Sample> m_samples;
    bool m_breakPending = true;
};

// Blow-offs a minute from the lines of a count: at each sample, the change of
// the count since the oldest sample of the same line at most `window` before
// it, over the time between the two, once that time is at least `shortest`.
// A count that goes down (end of shift, reset) starts a new line instead of a
// negative rate; so does every break of the count's lines. A line with a
// single sample gives no rate.
std::vector<TrendLine> ratePerMinute(const std::vector<TrendLine>& counts, Duration window = 30s,
                                     Duration shortest = 5s);

// The parts of `lines` between `from` and `to`, each with its nearest point
// outside either end, so that a drawn line runs to the edges.
std::vector<TrendLine> linesBetween(const std::vector<TrendLine>& lines, TimePoint from, TimePoint to);

// The value below which `share` (0..1) of the values of `lines` lie; 0 when there are none.
double percentile(const std::vector<TrendLine>& lines, double share);

// What the Main Display's trend shows: the machine speed (cans a minute) and
// the Blow-offs count, each as it was read, whichever view or dialog is in front.
class TrendHistory {
public:
    const TrendSeries& speed() const { return m_speed; }
    const TrendSeries& blowoffs() const { return m_blowoffs; }
    void addSpeed(TimePoint at, double cansPerMinute);
    void addBlowoffs(TimePoint at, double count);

    // Both series start new lines with their next values.
    void breakLines();
    void clear();
    // The link went off line at `at` (lines break; nothing happens when it is
    // off line already), or is on line again.
    void wentOffline(TimePoint at);
    void cameOnline() { m_offlineSince.reset(); }
    // Since when the link has been off line; empty while it is on line.
    std::optional<TimePoint> offlineSince() const { return m_offlineSince; }
    // Drops everything read more than the span before `now`.
    void forgetOlderThanSpan(TimePoint now);
    // Goes up with every change, so that a reader sees whether anything changed.
    std::uint64_t revision() const { return m_revision; }

private:
    TrendSeries m_speed;
    TrendSeries m_blowoffs;
    std::uint64_t m_revision = 0;
    std::optional<TimePoint> m_offlineSince;
};

// The one history of the run: it outlives the Main Display and goes on
// recording while another view or a dialog is in front.
extern TrendHistory gTrendHistory;

// The clock the trend's values are timed by: `clock`, or the steady system
// clock while none is set (nullptr). The caller keeps ownership.
void setTrendClock(const Clock* clock);
const Clock& trendClock();

} // namespace kolven
