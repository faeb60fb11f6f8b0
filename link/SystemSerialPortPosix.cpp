#include "PosixSerialPort.h"
#include "SystemSerialPort.h"

namespace kolven {

std::unique_ptr<SerialPort> makeSystemSerialPort(const std::string& devicePath)
{
    auto port = std::make_unique<PosixSerialPort>();
    port->setDevicePath(devicePath);
    return port;
}

} // namespace kolven
