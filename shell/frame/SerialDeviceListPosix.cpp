/*
 * Copies what Qt reports of each serial port into SerialDevice records, then hands the list to
 * withByIdLinks() for the stable names.
 */
#include "SerialDeviceList.h"

#include <QSerialPortInfo>

namespace kolven {

std::vector<SerialDevice> systemSerialDevices(const std::string& byIdFolder)
{
    std::vector<SerialDevice> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialDevice device;
        // The full path, as in /dev/ttyUSB0; portName() would give only ttyUSB0.
        device.systemLocation = info.systemLocation().toStdString();
        device.description = info.description().toStdString();
        device.manufacturer = info.manufacturer().toStdString();
        device.serialNumber = info.serialNumber().toStdString();
        devices.push_back(std::move(device));
    }
    return withByIdLinks(std::move(devices), byIdFolder);
}

bool serialDevicesHaveStableNames()
{
    return true;
}

} // namespace kolven
