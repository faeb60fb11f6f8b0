#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace kolven::views {

// A count as a whole number with the locale's digit grouping ("1,234,567").
QString shiftDataNumber(std::int64_t value);
// The same for a value read as text; text that is no number shows as 0.
QString shiftDataNumber(const std::string& value);

} // namespace kolven::views
