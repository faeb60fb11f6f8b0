#pragma once

#include <string>

namespace kolven {

// The device a port number 1..99 stands for where Support/PortMap.cfg names
// none: /dev/ttyS(n-1) (PortDevicePosix.cpp), COMn on Windows (PortDeviceWin32.cpp).
std::string defaultDeviceForPort(int number);

} // namespace kolven
