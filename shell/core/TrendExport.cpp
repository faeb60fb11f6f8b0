/*
 * Writes the trend as CSV by merging three series, speed, count and the rate derived from the
 * count, into rows keyed by time. The file writer builds the whole text first and hands it to the
 * safe write, whose error it returns.
 */
#include "TrendExport.h"

#include "base/SafeFileWrite.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace kolven {

namespace {

struct Row {
    std::optional<double> speed;
    std::optional<double> count;
    std::optional<double> rate;
};

std::string number(const std::optional<double>& value, int decimals)
{
    if (!value)
        return {};
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    return text;
}

} // namespace

std::string trendCsv(const TrendHistory& history, TimePoint from, TimePoint to,
                     const std::function<std::string(TimePoint)>& timeText)
{
    // Ordered by time, so the rows come out oldest first, and values read at the same moment share
    // a row.
    std::map<TimePoint, Row> rows;
    auto within = [&](TimePoint at) { return at >= from && at <= to; };
    for (const TrendLine& line : history.speed().lines())
        for (const TrendPoint& p : line)
            if (within(p.at))
                rows[p.at].speed = p.value;
    const auto counts = history.blowoffs().lines();
    for (const TrendLine& line : counts)
        for (const TrendPoint& p : line)
            if (within(p.at))
                rows[p.at].count = p.value;
    // The rate is worked out from the full count lines and filtered afterwards, so the first rows
    // after `from` can still use counts read before it.
    for (const TrendLine& line : ratePerMinute(counts))
        for (const TrendPoint& p : line)
            if (within(p.at))
                rows[p.at].rate = p.value;

    std::string out = "Time,Machine CPM,Blow-offs,Blow-offs a minute\r\n";
    for (const auto& [at, row] : rows)
        out +=
            timeText(at) + ',' + number(row.speed, 0) + ',' + number(row.count, 0) + ',' + number(row.rate, 1) + "\r\n";
    return out;
}

std::optional<FileError> writeTrendCsv(const std::string& path, const TrendHistory& history, TimePoint from,
                                       TimePoint to, const std::function<std::string(TimePoint)>& timeText)
{
    return writeTextFileSafely(path, trendCsv(history, from, to, timeText));
}

} // namespace kolven
