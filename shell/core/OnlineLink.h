#pragma once

#include <cstdint>
#include <optional>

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
// readMachineConfigOnce in two halves, for a link job and its completion. The
// spindle count from B52 when on line without a fault; empty when the read failed
// or was refused.
std::optional<std::int16_t> readSpindleCount(RSComm& link);
// Stores a count read (marking the configuration read); then a present
// communication fault turns the link off line.
void applySpindleCount(RSComm& link, std::optional<std::int16_t> count);

} // namespace kolven
