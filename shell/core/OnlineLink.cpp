#include "OnlineLink.h"

#include "AppState.h"
#include "link/NumericText.h"
#include "link/RSComm.h"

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
            // A count that does not fit 16 bits cannot come from a byte address; keep 0 then.
            gNumSpindles = roundToInt16(numericValue(link.RSRead("B52"))).value_or(0);
        }
        if (!link.CommError)
            gMachineConfigRead = true;
    }
    if (link.CommError)
        link.OnlineMode = false;
}

} // namespace kolven
