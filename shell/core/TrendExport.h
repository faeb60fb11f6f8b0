#pragma once

#include "FileError.h"
#include "TrendHistory.h"

#include <functional>
#include <optional>
#include <string>

namespace kolven {

// The file dialog's filter for an exported trend.
constexpr const char* kTrendFileFilter = "CSV Files(*.csv)|*.csv|";

// The trend between `from` and `to` as comma-separated text: a heading line,
// then one line per moment a value was read, oldest first:
// time, machine speed (cans a minute), Blow-offs count, blow-offs a minute.
// A value not read at that moment is left empty. `timeText` writes a moment
// as the user reads it (the local date and time).
std::string trendCsv(const TrendHistory& history, TimePoint from, TimePoint to,
                     const std::function<std::string(TimePoint)>& timeText);

// Writes trendCsv to `path` (replacing the file safely); the error, or nothing.
std::optional<FileError> writeTrendCsv(const std::string& path, const TrendHistory& history, TimePoint from,
                                       TimePoint to, const std::function<std::string(TimePoint)>& timeText);

} // namespace kolven
