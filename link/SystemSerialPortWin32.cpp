#include "SystemSerialPort.h"
#include "Win32SerialPort.h"

namespace kolven {

std::unique_ptr<SerialPort> makeSystemSerialPort(const std::string& devicePath)
{
    auto port = std::make_unique<Win32SerialPort>();
    port->setDevicePath(devicePath);
    return port;
}

} // namespace kolven
