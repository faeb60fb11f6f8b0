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

void readMachineConfigOnce(RSComm& link)
{
    if (link.OnlineMode && !gMachineConfigRead) {
        if (!link.CommError) {
            const std::string count = link.RSRead("B52");
            // The "0" of a refused read is no count: it is read again at the next switch.
            // A count that does not fit 16 bits cannot come from a byte address; keep 0 then.
            if (!link.LastReadRefused() && !link.CommError) {
                gNumSpindles = roundToInt16(numericValue(count)).value_or(0);
                gMachineConfigRead = true;
            }
        }
    }
    if (link.CommError)
        link.OnlineMode = false;
}

} // namespace kolven
