/*
 * Formats counts for display in the default locale.
 */
#include "ShiftDataNumber.h"

#include "base/NumericText.h"

#include <QLocale>

#include <cmath>

namespace kolven::views {

QString shiftDataNumber(std::int64_t value)
{
    return QLocale().toString(static_cast<qlonglong>(value));
}

QString shiftDataNumber(const std::string& value)
{
    // In the default rounding mode halves go to the even neighbour: "2.5" shows 2.
    return shiftDataNumber(static_cast<std::int64_t>(std::nearbyint(numericValue(value))));
}

} // namespace kolven::views
