#include "PortMap.h"
#include "PortDevice.h"

#include "base/FieldReader.h"
#include "base/NumericText.h"
#include "base/ProgramFolder.h"
#include "base/TextFile.h"

namespace kolven {

std::optional<std::string> mappedDevice(const std::string& content, int number)
{
    FieldReader reader(content);
    while (auto first = reader.next()) {
        // With no second field on this line, next() would take the first field of the following
        // line as the device.
        if (reader.lineEnded())
            continue;
        auto device = reader.next();
        bool match = isNumeric(*first) && roundToInt32(numericValue(*first)) == number;
        // Further fields are dropped, so the next round starts at the beginning of a line.
        reader.skipLine();
        // An entry with an empty device is passed over, and a later line for the number can still
        // match.
        if (match && device && !device->empty())
            return device;
    }
    return std::nullopt;
}

std::string deviceForPort(int number)
{
    std::string content;
    std::string map = supportFile("PortMap.cfg");
    if (fileExists(map) && !readTextFile(map, content))
        if (auto device = mappedDevice(content, number))
            return *device;
    return defaultDeviceForPort(number);
}

} // namespace kolven
