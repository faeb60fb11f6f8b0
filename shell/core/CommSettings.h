#pragma once

#include "FileError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolven {

// The port settings as the port settings dialog keeps them.
constexpr int kMinCommPort = 1;
constexpr int kMaxCommPort = 99;

struct CommPortSettings {
    std::int16_t PortNumber = 1;
    std::int16_t PortSpeed = 9600;
};

// Reads port number and speed from the settings file as 16-bit integers and clamps
// the port number to 1..99. A missing or empty file leaves the defaults (1, 9600).
// On failure (the file cannot be read, a number does not fit 16 bits) the values
// read before it stay in `settings` and the reason is returned.
std::optional<FileError> readCommPortSettings(const std::string& path, CommPortSettings& settings);

// The settings line as the dialog writes it: "3, 19200 " and CR LF.
std::string commSettingsLine(const CommPortSettings& settings);

// The development tool's folders below `programFolder`: VTA51, VTA96, VTP51.
std::vector<std::string> toolFolders(const std::string& programFolder);

// Saves the settings: the settings file at `settingsPath` (its folder created when
// missing), then "VANTOR.SFG" with the zero-based port index in each of `toolFolders`
// that exists; no tool folder is created. Each file is replaced
// whole, through a temporary file. The first failure ends the save and is returned.
std::optional<FileError> saveCommPortSettings(const std::string& settingsPath,
                                              const std::vector<std::string>& toolFolders,
                                              const CommPortSettings& settings);

// Rewrites the port map at `mapPath` so that port `number` names `device`, keeping
// its other lines; the file is created when missing. The reason when it fails.
std::optional<FileError> writePortMapping(const std::string& mapPath, int number, const std::string& device);

// True when the port field's text is a number within 1..99.
bool isValidPortText(const std::string& text);

// The port number a field's text gives: its numeric value rounded half to even and
// clamped to 1..99.
std::int16_t portNumberFromText(const std::string& text);

// The device a port number reaches now, as the link would open it.
struct PortDevice {
    std::string path;
    bool mapped = false;  // named by Support/PortMap.cfg, not the default
    bool present = false; // something exists at the path
    std::string target;   // the device a link at the path leads to; empty when the path is no link
};
PortDevice portDevice(int number);

} // namespace kolven
