#include "shell/core/TrendHistory.h"
#include "shell/core/TripOutliers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kolven::test {
namespace {

const TimePoint kStart{std::chrono::hours(5)};

TimePoint at(double seconds)
{
    return kStart + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

double secondsOf(TimePoint t)
{
    return std::chrono::duration<double>(t - kStart).count();
}

// A Blow-offs count read every second from `from` to `to`: `count` at `from`, then `perSecond` more each second.
struct Ramp {
    double from;
    double to;
    double count;
    double perSecond;
    bool breakBefore = false; // the link went off line (or the view was closed) before it
};

// One line of rates, all equal.
struct RateLine {
    double first; // seconds of its first and last point
    double last;
    double perMinute;
};

struct RateCase {
    const char* name;
    std::vector<Ramp> ramps;
    std::vector<RateLine> expected;
};

class BlowoffRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(BlowoffRate, FromTheChangeOfTheCount)
{
    TrendSeries counts;
    for (const Ramp& r : GetParam().ramps) {
        if (r.breakBefore)
            counts.breakLine();
        for (double s = r.from; s <= r.to; s += 1)
            counts.add(at(s), r.count + (s - r.from) * r.perSecond);
    }
    const auto rates = ratePerMinute(counts.lines());
    ASSERT_EQ(rates.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < rates.size(); ++i) {
        const RateLine& want = GetParam().expected[i];
        SCOPED_TRACE("line " + std::to_string(i));
        ASSERT_FALSE(rates[i].empty());
        EXPECT_DOUBLE_EQ(secondsOf(rates[i].front().at), want.first);
        EXPECT_DOUBLE_EQ(secondsOf(rates[i].back().at), want.last);
        for (const TrendPoint& p : rates[i])
            EXPECT_NEAR(p.value, want.perMinute, 1e-9) << "at " << secondsOf(p.at);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlowoffRate,
    ::testing::Values(
        // One a second is 60 a minute, from the first point that has 5 s behind it.
        RateCase{"Normal", {{0, 120, 1000, 1}}, {{5, 120, 60}}},
        // The count goes to 0 at 41 s: a new line there, never a negative rate.
        RateCase{"CountReset", {{0, 40, 500, 0.5}, {41, 80, 0, 2}}, {{5, 40, 30}, {46, 80, 120}}},
        // Off line from 20 s to 30 s: what was blown off meanwhile is not spread over the gap.
        RateCase{"GapWhenOffline", {{0, 20, 0, 1}, {30, 60, 900, 0.25, true}}, {{5, 20, 60}, {35, 60, 15}}},
        // Eleven silent seconds break the line by themselves.
        RateCase{"GapWithoutBreak", {{0, 20, 0, 1}, {31, 60, 500, 1}}, {{5, 20, 60}, {36, 60, 60}}},
        RateCase{"OneSample", {{0, 0, 7, 1}}, {}}, RateCase{"StandingStill", {{0, 60, 42, 0}}, {{5, 60, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrendSeries, KeepsOneValueEachHalfSecondForEightHours)
{
    TrendSeries series;
    for (int ms = 0; ms <= 9 * 3600 * 1000; ms += 250)
        series.add(kStart + std::chrono::milliseconds(ms), ms);
    // The last eight hours at two values a second, the newest one included.
    EXPECT_EQ(series.size(), 8u * 7200 + 1);
    const auto lines = series.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(secondsOf(lines[0].front().at), 3600);
    EXPECT_DOUBLE_EQ(secondsOf(lines[0].back().at), 9 * 3600);
    EXPECT_EQ(series.newest(), at(9 * 3600));

    series.forgetBefore(at(9 * 3600));
    EXPECT_EQ(series.size(), 1u);
}

TEST(TrendSeries, BreaksSplitTheLinesAndAClockSetBackStartsAfresh)
{
    TrendSeries series;
    series.add(at(0), 1);
    series.add(at(1), 2);
    series.breakLine();
    series.add(at(2), 3);
    const auto lines = series.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[1], (TrendLine{{at(2), 3}}));

    series.add(at(1.5), 9);
    EXPECT_EQ(series.lines(), (std::vector<TrendLine>{{{at(1.5), 9}}}));
}

TEST(TrendHistory, CountsEveryChange)
{
    TrendHistory history;
    const auto r0 = history.revision();
    history.addSpeed(at(0), 1150);
    history.addBlowoffs(at(0), 3);
    EXPECT_GT(history.revision(), r0);
    const auto r1 = history.revision();
    history.forgetOlderThanSpan(at(10));
    EXPECT_EQ(history.revision(), r1);
    history.forgetOlderThanSpan(at(8 * 3600 + 1));
    EXPECT_GT(history.revision(), r1);
    EXPECT_TRUE(history.speed().empty());
    EXPECT_TRUE(history.blowoffs().empty());
}

TEST(TrendHistory, OfflineSinceTheFirstMomentOffLine)
{
    TrendHistory history;
    history.addSpeed(at(0), 1150);
    history.wentOffline(at(10));
    history.wentOffline(at(20));
    EXPECT_EQ(history.offlineSince(), at(10));
    history.cameOnline();
    EXPECT_FALSE(history.offlineSince());
    history.addSpeed(at(11), 1150);
    EXPECT_EQ(history.speed().lines().size(), 2u); // the time off line is a break
}

TEST(TrendLines, BetweenTwoMomentsWithTheirNeighbours)
{
    const std::vector<TrendLine> lines = {
        {{at(0), 1}, {at(10), 2}, {at(20), 3}, {at(30), 4}}, {{at(40), 5}, {at(50), 6}}, {{at(100), 7}}};
    const auto shown = linesBetween(lines, at(15), at(45));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (TrendLine{{at(10), 2}, {at(20), 3}, {at(30), 4}}));
    EXPECT_EQ(shown[1], (TrendLine{{at(40), 5}, {at(50), 6}}));
    EXPECT_TRUE(linesBetween(lines, at(60), at(90)).empty());
}

// One restart spike among normal rates does not set the scale.
TEST(TrendLines, PercentileIgnoresASingleSpike)
{
    TrendLine rates;
    for (int i = 0; i < 200; ++i)
        rates.push_back({at(i), i == 100 ? 130.0 : 4.0 + i % 3});
    EXPECT_DOUBLE_EQ(percentile({rates}, 0.98), 6);
    EXPECT_DOUBLE_EQ(percentile({rates}, 1.0), 130);
    EXPECT_DOUBLE_EQ(percentile({}, 0.98), 0);
}

struct OutlierCase {
    const char* name;
    std::vector<std::int64_t> trips; // spindle 1 first
    std::vector<int> spindles;       // the outliers, the most trips first
    std::string text;
};

class Outliers : public ::testing::TestWithParam<OutlierCase> {};

TEST_P(Outliers, MoreThanThreeTimesTheMedianAndAtLeastFive)
{
    const auto outliers = tripOutliers(GetParam().trips);
    std::vector<int> spindles;
    for (const auto& o : outliers)
        spindles.push_back(o.spindle);
    EXPECT_EQ(spindles, GetParam().spindles);
    EXPECT_EQ(outlierText(outliers), GetParam().text);
}

std::vector<std::int64_t> spindles(int count, std::int64_t each, std::vector<std::pair<int, std::int64_t>> except = {})
{
    std::vector<std::int64_t> trips(static_cast<std::size_t>(count), each);
    for (auto [spindle, value] : except)
        trips[static_cast<std::size_t>(spindle - 1)] = value;
    return trips;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Outliers,
    ::testing::Values(
        OutlierCase{"AllEqual", spindles(24, 7), {}, ""},
        OutlierCase{"OneOutlier", spindles(24, 7, {{17, 42}}), {17}, "Spindle 17: 42 trips, 6 \u00d7 the median"},
        OutlierCase{"Two",
                    spindles(36, 4, {{3, 18}, {30, 25}}),
                    {30, 3},
                    "Spindle 30: 25 trips, 6.3 \u00d7 the median; Spindle 3: 18 trips, 4.5 \u00d7 the median"},
        // Exactly three times the median is not above it.
        OutlierCase{"ThreeTimesIsNotMore", spindles(24, 4, {{5, 12}}), {}, ""},
        // Far above a median of 0, but too few trips to mean anything.
        OutlierCase{"TooFewTrips", spindles(24, 0, {{9, 4}}), {}, ""},
        OutlierCase{"MedianZero", spindles(24, 0, {{9, 5}}), {9}, "Spindle 9: 5 trips, median 0"},
        OutlierCase{"EvenCountMedian", {1, 2, 3, 100}, {4}, "Spindle 4: 100 trips, 40 \u00d7 the median"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kolven::test
