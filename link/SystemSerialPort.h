#pragma once

#include "SerialPort.h"

#include <memory>
#include <string>

namespace kolven {

// The serial port of this operating system (PosixSerialPort, Win32SerialPort) on the
// device `devicePath` names; an empty path opens the device of the port number
// (SystemSerialPortPosix.cpp, SystemSerialPortWin32.cpp).
std::unique_ptr<SerialPort> makeSystemSerialPort(const std::string& devicePath);

} // namespace kolven
