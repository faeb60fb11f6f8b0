#pragma once

#include <string>
#include <vector>

namespace kolven {

// A serial device found on this computer, as the port settings dialog lists it.
struct SerialDevice {
    std::string systemLocation; // "/dev/ttyUSB0"
    std::string description;    // the adapter's product name, when it tells one
    std::string manufacturer;
    std::string serialNumber;
    std::string byIdPath; // its stable name in the by-id folder; empty when it has none

    // What the port map should name: the stable by-id name when there is one.
    const std::string& mapPath() const { return byIdPath.empty() ? systemLocation : byIdPath; }
};

// The folder of stable serial device names: $KOLVEN_SERIAL_BY_ID when set, else
// /dev/serial/by-id.
std::string serialByIdFolder();

// `devices` with the link in `byIdFolder` that leads to each one filled in, sorted by
// system location; a link whose device is not in `devices` adds a device of its own,
// its description taken from the link's name. A missing folder adds nothing.
std::vector<SerialDevice> withByIdLinks(std::vector<SerialDevice> devices, const std::string& byIdFolder);

} // namespace kolven
