#include "OnlineLink.h"

#include "AppState.h"
#include "base/NumericText.h"
#include "link/RSComm.h"

#include <string>

namespace kolven {

bool followOnlineMode(RSComm& link, SerialPort& port)
{
    if (link.OnlineMode)
        link.OpenRSComm(port);
    else
        link.CloseRSComm();
    return link.OnlineMode;
}

std::optional<std::int16_t> readSpindleCount(RSComm& link)
{
    if (!link.OnlineMode || link.CommError)
        return std::nullopt;
    const std::string count = link.RSRead("B52");
    // The "0" of a refused read is no count: it is read again at the next switch.
    if (link.LastReadRefused() || link.CommError)
        return std::nullopt;
    // A count that does not fit 16 bits cannot come from a byte address; keep 0 then.
    return roundToInt16(numericValue(count)).value_or(0);
}

void applySpindleCount(RSComm& link, std::optional<std::int16_t> count)
{
    if (count) {
        gNumSpindles = *count;
        gMachineConfigRead = true;
    }
    if (link.CommError)
        link.OnlineMode = false;
}

void readMachineConfigOnce(RSComm& link)
{
    std::optional<std::int16_t> count;
    if (!gMachineConfigRead)
        count = readSpindleCount(link);
    applySpindleCount(link, count);
}

} // namespace kolven
