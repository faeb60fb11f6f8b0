#pragma once

#include "shell/core/SerialDevices.h"

#include <string>
#include <vector>

namespace kolven {

// The serial devices the system reports now (location, description, maker,
// serial number), each with its stable name from `byIdFolder` where the system has
// such names. Enumeration only: nothing is opened. The location is the name a port
// map takes: /dev/ttyUSB0 on Linux, COM5 on Windows (SerialDeviceListPosix.cpp,
// SerialDeviceListWin32.cpp).
std::vector<SerialDevice> systemSerialDevices(const std::string& byIdFolder);

// Whether this system gives its serial devices stable names (/dev/serial/by-id);
// Windows has none beyond the COM number.
bool serialDevicesHaveStableNames();

} // namespace kolven
