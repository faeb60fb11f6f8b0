/*
 * Merges a list of serial devices with the stable names in the by-id folder. Both sides are
 * compared by the device they finally lead to, so differing paths to one device still match.
 * Matched links complete existing entries, the remaining ones become new entries, and the result
 * is sorted.
 */
#include "SerialDevices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace kolven {

namespace fs = std::filesystem;

namespace {

// The device a path leads to, links followed; the path itself when it cannot be resolved.
std::string resolved(const std::string& path)
{
    std::error_code ec;
    const fs::path target = fs::canonical(path, ec);
    return ec ? path : target.string();
}

// "usb-FTDI_FT232R_USB_UART_A10KXYZ-if00-port0" -> "FTDI FT232R USB UART A10KXYZ":
// the by-id name without its bus and interface parts, underscores as blanks.
std::string describeByIdName(std::string name)
{
    // Only a dash among the first eight characters ends a bus prefix, as in "usb-"; a later one
    // belongs to the product name.
    if (auto dash = name.find('-'); dash != std::string::npos && dash < 8)
        name.erase(0, dash + 1);
    // Searched from the end, so an earlier "-if" inside the product name survives.
    if (auto interface = name.rfind("-if"); interface != std::string::npos)
        name.erase(interface);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

} // namespace

std::string serialByIdFolder()
{
    // A variable that is set but empty counts as not set.
    if (const char* folder = std::getenv("KOLVEN_SERIAL_BY_ID"); folder && *folder)
        return folder;
    return "/dev/serial/by-id";
}

std::vector<SerialDevice> withByIdLinks(std::vector<SerialDevice> devices, const std::string& byIdFolder)
{
    std::map<std::string, std::string> links; // device -> by-id path, by name order
    std::error_code ec;
    if (fs::is_directory(byIdFolder, ec)) {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(byIdFolder, ec))
            names.push_back(entry.path());
        // Folder order is unspecified. Sorting makes the choice repeatable when two names lead to
        // one device: emplace keeps the first and ignores the later one.
        std::sort(names.begin(), names.end());
        for (const auto& name : names) {
            std::error_code exists;
            // exists() follows the link, so a link whose device is gone is left out.
            if (fs::exists(name, exists))
                links.emplace(resolved(name.string()), name.string());
        }
    }

    for (SerialDevice& device : devices) {
        auto link = links.find(resolved(device.systemLocation));
        if (link == links.end())
            continue;
        device.byIdPath = link->second;
        // What is left in the map after this loop are the links without a listed device, which the
        // next loop adds.
        links.erase(link);
    }
    for (const auto& [target, link] : links) {
        SerialDevice device;
        device.systemLocation = target;
        device.byIdPath = link;
        device.description = describeByIdName(fs::path(link).filename().string());
        devices.push_back(device);
    }
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.systemLocation < b.systemLocation; });
    return devices;
}

} // namespace kolven
