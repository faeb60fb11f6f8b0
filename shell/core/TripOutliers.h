#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kolven {

// A spindle whose trips stand far above the others': more than kOutlierFactor
// times the median of all spindles and at least kOutlierMinimumTrips.
struct TripOutlier {
    int spindle = 0; // 1-based
    std::int64_t trips = 0;
    double median = 0;
    bool operator==(const TripOutlier&) const = default;
};

inline constexpr double kOutlierFactor = 3.0;
inline constexpr std::int64_t kOutlierMinimumTrips = 5;

// The median of the values (the mean of the middle two for an even count); 0 for none.
double medianOf(std::span<const std::int64_t> values);

// The outliers among the trips of spindles 1..trips.size() (trips[0] is spindle 1),
// the most trips first, equal trips by spindle number.
std::vector<TripOutlier> tripOutliers(std::span<const std::int64_t> trips);

// "Spindle 17: 42 trips, 6 × the median", the outliers joined by "; ". A median
// of 0 reads "median 0"; the factor has one decimal at most ("4.5 × the median").
std::string outlierText(const std::vector<TripOutlier>& outliers);

} // namespace kolven
