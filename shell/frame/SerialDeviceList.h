#pragma once

#include "shell/core/SerialDevices.h"

#include <string>
#include <vector>

namespace kolven {

// The serial devices the system reports now (location, description, maker,
// serial number), each with its stable name from `byIdFolder`. Enumeration only:
// nothing is opened.
std::vector<SerialDevice> systemSerialDevices(const std::string& byIdFolder);

} // namespace kolven
