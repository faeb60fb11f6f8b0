/*
 * Reads, checks and saves the port settings and looks up the device behind a port number. Text
 * from a file or a field goes through numericValue, and clampPort brings port numbers into 1..99.
 * Saving writes the settings file first and the tool folders' index files after it. Errors travel
 * as an optional FileError, where an empty one means success.
 */
#include "CommSettings.h"

#include "base/SafeFileWrite.h"

#include "base/FieldReader.h"
#include "base/NumericText.h"
#include "base/ProgramFolder.h"
#include "link/PortDevice.h"
#include "link/PortMap.h"
#include "link/PortMapEdit.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace kolven {

namespace fs = std::filesystem;

namespace {

// A value that does not fit 16 bits has no rounded result, so its sign picks the limit: 40000
// gives 99 and -40000 gives 1. One that fits is clamped as it is, 150 to 99.
std::int16_t clampPort(double value)
{
    const auto rounded = roundToInt16(value);
    const int port = rounded ? *rounded : (value > 0 ? kMaxCommPort : kMinCommPort);
    return static_cast<std::int16_t>(std::clamp(port, kMinCommPort, kMaxCommPort));
}

std::optional<FileError> writeText(const std::string& path, const std::string& text)
{
    return writeFileSafely(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

} // namespace

std::optional<FileError> readCommPortSettings(const std::string& path, CommPortSettings& settings)
{
    if (!fileExists(path))
        return std::nullopt;
    std::string content;
    if (auto error = readTextFile(path, content))
        return error;
    FieldReader reader(content);
    // The order of this table is the order of the values in the file. With "3, 40000" the port
    // becomes 3, then the speed is refused as too large and keeps the value it had.
    const std::pair<std::int16_t*, const char*> fields[] = {{&settings.PortNumber, "port number"},
                                                            {&settings.PortSpeed, "port speed"}};
    for (const auto& [field, name] : fields) {
        const auto text = reader.next();
        if (!text)
            break;
        const auto value = roundToInt16(numericValue(*text));
        if (!value)
            return fileError(path, std::string("The ") + name + " " + *text + " is too large", EOVERFLOW);
        *field = *value;
        if (field == &settings.PortNumber)
            settings.PortNumber = clampPort(settings.PortNumber);
        // A line holding just the port number ends the read here, so a value on the next line is
        // not taken as the speed.
        if (reader.lineEnded())
            break;
    }
    return std::nullopt;
}

std::string commSettingsLine(const CommPortSettings& settings)
{
    return std::to_string(settings.PortNumber) + ", " + std::to_string(settings.PortSpeed) + " \r\n";
}

std::vector<std::string> toolFolders(const std::string& programFolder)
{
    std::vector<std::string> folders;
    for (const char* name : {"VTA51", "VTA96", "VTP51"})
        folders.push_back((fs::path(programFolder) / name).string());
    return folders;
}

std::optional<FileError> saveCommPortSettings(const std::string& settingsPath,
                                              const std::vector<std::string>& toolFolders,
                                              const CommPortSettings& settings)
{
    std::error_code ec;
    const fs::path folder = fs::path(settingsPath).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            return fileError(folder.string(), ec.message(), ec.value());
    }
    if (auto error = writeText(settingsPath, commSettingsLine(settings)))
        return error;

    // The index counts from zero: port 3 is written as "2".
    const std::string index = std::to_string(settings.PortNumber - 1) + "\r\n";
    for (const std::string& tool : toolFolders) {
        if (!fs::is_directory(tool, ec))
            continue;
        // A failure here leaves the files already written in their new state; CommSettingsBackup
        // can put the old ones back.
        if (auto error = writeText((fs::path(tool) / "VANTOR.SFG").string(), index))
            return error;
    }
    return std::nullopt;
}

std::optional<FileError> writePortMapping(const std::string& mapPath, int number, const std::string& device)
{
    std::string content;
    // A map that exists but cannot be read ends the call before the write, so its other lines are
    // not lost.
    if (fileExists(mapPath))
        if (auto error = readTextFile(mapPath, content))
            return error;
    return writeText(mapPath, withPortMapping(content, number, device));
}

bool isValidPortText(const std::string& text)
{
    if (!isNumeric(text))
        return false;
    const double value = numericValue(text);
    // The limits apply to the unrounded value: 0.6 is refused here, though portNumberFromText
    // would make it 1.
    return value >= kMinCommPort && value <= kMaxCommPort;
}

std::int16_t portNumberFromText(const std::string& text)
{
    return clampPort(numericValue(text));
}

PortDevice portDevice(int number)
{
    PortDevice device;
    device.path = deviceForPort(number);
    std::string content;
    const std::string map = supportFile("PortMap.cfg");
    device.mapped = fileExists(map) && !readTextFile(map, content) && mappedDevice(content, number).has_value();
    device.present = portDeviceExists(device.path);
    std::error_code ec;
    // symlink_status looks at the link itself, where status would follow it. canonical then
    // resolves the whole chain; if that fails, target stays empty.
    if (device.present && fs::is_symlink(fs::symlink_status(device.path, ec))) {
        const fs::path target = fs::canonical(device.path, ec);
        if (!ec)
            device.target = target.string();
    }
    return device;
}

} // namespace kolven
