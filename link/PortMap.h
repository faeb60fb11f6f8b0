#pragma once

#include <optional>
#include <string>

namespace kolven {

// The device for a port number 1..99: the one Support/PortMap.cfg names for it
// (lines "n,device", for example "5,/dev/ttyUSB0"), else /dev/ttyS(n-1); COMn on Windows.
std::string deviceForPort(int number);

// The device that port-map content names for `number`; empty when it names none.
std::optional<std::string> mappedDevice(const std::string& content, int number);

} // namespace kolven
