#pragma once

#include <string>

namespace kolven {

// The device a port number 1..99 stands for where Support/PortMap.cfg names
// none: /dev/ttyS(n-1) (PortDevicePosix.cpp), COMn on Windows (PortDeviceWin32.cpp).
std::string defaultDeviceForPort(int number);

// Whether the device a port opens is there now: a file at the path on POSIX; on
// Windows a COM name (COM5, \\.\COM5) the system knows.
bool portDeviceExists(const std::string& path);

} // namespace kolven
