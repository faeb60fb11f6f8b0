#include "SerialDeviceList.h"

#include <QSerialPortInfo>

namespace kolven {

// Windows lists its ports through SetupAPI; a port is named by its COM name, as the
// port map and --device take it.
std::vector<SerialDevice> systemSerialDevices(const std::string&)
{
    std::vector<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice device;
        device.systemLocation = info.portName().toStdString();
        device.description = info.description().toStdString();
        device.manufacturer = info.manufacturer().toStdString();
        device.serialNumber = info.serialNumber().toStdString();
        devices.push_back(std::move(device));
    }
    return devices;
}

bool serialDevicesHaveStableNames()
{
    return false;
}

} // namespace kolven
