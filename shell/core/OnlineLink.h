#pragma once

class RSComm;
namespace kolven {
class SerialPort;
}

namespace kolven {

// The link side of applying the on-line mode, around the update of the status
// bar and the menus.

// Opens the link on `port` when link.OnlineMode is True, otherwise closes it.
// Returns link.OnlineMode afterwards: whether the board answered.
bool followOnlineMode(RSComm& link, SerialPort& port);

// On the first on-line switch without a fault, reads the spindle count from B52
// into gNumSpindles and marks the machine configuration read. Afterwards a
// present communication fault turns the link off line.
void readMachineConfigOnce(RSComm& link);

} // namespace kolven
