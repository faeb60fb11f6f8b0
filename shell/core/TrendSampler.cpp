#include "TrendSampler.h"

#include "base/NumericText.h"
#include "link/RSComm.h"

namespace kolven {

bool TrendSampler::step(RSComm& link, TrendHistory& history, TimePoint now)
{
    if (!link.OnlineMode || link.CommError) {
        history.wentOffline(now);
        return false;
    }
    history.cameOnline();
    if (link.Busy())
        return false;
    const auto speedAt = history.speed().newest();
    const auto countAt = history.blowoffs().newest();
    const bool speedDue = !speedAt || now - *speedAt >= kPeriod;
    const bool countDue = !countAt || now - *countAt >= kPeriod;
    if (!speedDue && !countDue)
        return false;
    const bool readSpeed = speedDue && (!countDue || !speedAt || (countAt && *speedAt <= *countAt));
    const std::string value = link.RSRead(readSpeed ? "W112" : "D1104");
    // A refused read or a fault gives "0", which is no value.
    if (link.CommError || link.LastReadRefused())
        return true;
    if (readSpeed)
        history.addSpeed(now, numericValue(value));
    else
        history.addBlowoffs(now, numericValue(value));
    return true;
}

} // namespace kolven
