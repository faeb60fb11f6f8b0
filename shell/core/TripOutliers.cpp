/*
 * Picks out the spindles whose trip count is far above the median and words them for display.
 * tripOutliers stores the median in each result, so outlierText can work out the factor without
 * the full list.
 */
#include "TripOutliers.h"

#include <algorithm>
#include <cmath>

namespace kolven {

double medianOf(std::span<const std::int64_t> values)
{
    if (values.empty())
        return 0;
    // Sorts a copy, because tripOutliers still needs the original order to number the spindles.
    std::vector<std::int64_t> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t middle = sorted.size() / 2;
    if (sorted.size() % 2 == 1)
        return static_cast<double>(sorted[middle]);
    // Converting before adding avoids integer overflow and keeps the half: 3 and 4 give 3.5.
    return (static_cast<double>(sorted[middle - 1]) + static_cast<double>(sorted[middle])) / 2;
}

std::vector<TripOutlier> tripOutliers(std::span<const std::int64_t> trips)
{
    const double median = medianOf(trips);
    std::vector<TripOutlier> out;
    for (std::size_t i = 0; i < trips.size(); ++i) {
        const auto t = trips[i];
        // For trips {2, 2, 2, 9} the median is 2 and 9 > 6, so spindle 4 is listed. In {0, 0, 0,
        // 4} the 4 exceeds 0 but stays below the minimum.
        if (t >= kOutlierMinimumTrips && static_cast<double>(t) > kOutlierFactor * median)
            out.push_back({static_cast<int>(i) + 1, t, median});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const TripOutlier& a, const TripOutlier& b) { return a.trips > b.trips; });
    return out;
}

namespace {

std::string oneDecimal(double value)
{
    // Rounding to whole tenths first lets the carry work: 5.96 becomes 60 and reads "6", 4.46
    // becomes 45 and reads "4.5".
    const auto tenths = std::llround(value * 10);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(tenths % 10);
    return text;
}

} // namespace

std::string outlierText(const std::vector<TripOutlier>& outliers)
{
    std::string text;
    for (const TripOutlier& o : outliers) {
        if (!text.empty())
            text += "; ";
        text += "Spindle " + std::to_string(o.spindle) + ": " + std::to_string(o.trips) + " trips, ";
        if (o.median > 0)
            text += oneDecimal(static_cast<double>(o.trips) / o.median) + " \u00d7 the median";
        else
            text += "median 0";
    }
    return text;
}

} // namespace kolven
