#pragma once

#include "FuzzInputs.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kolven::test {

// What the fuzz targets hold for any bytes, shared with the tests that replay
// their seeds and saved failures in every build. Each returns false, with the
// reason, when a promise does not hold.

// The support text files (Support/RSPort.cfg, PortMap.cfg, FaultErrCodes.txt and
// CommErrCodes.txt) all holding `bytes`, in a program folder below `scratchFolder`:
// the field reader ends and gives fields without line ends; the link and the port
// dialog read the same port number from the settings file, within 1..99, and the
// link a speed of 9600 or 19200; the port map names a device for a port the same
// way from memory and from the file, and a mapping written into it is read back
// while the other ports keep theirs; a code is found in a code text file as its
// records, parsed from memory, say.
bool checkSupportFileInput(std::span<const std::uint8_t> bytes, const std::string& scratchFolder, std::string& why);

// kolvenctl's command line made of `bytes` (arguments split at NUL bytes): it is
// refused with a reason, or every option holds a value the command takes and the
// command line written back from the options through the option table, with each
// value as the next argument and again after an equals sign, is parsed to the
// same options.
bool checkCliArguments(std::span<const std::uint8_t> bytes, std::string& why);

// The lines of `bytes` as commands on kolven-board's control channel (split and
// trimmed as the channel does), each followed by a host exchange and a few
// milliseconds of the machine: every command gets one answer line, "ok..." or
// "error ...".
bool checkBoardControlInput(std::span<const std::uint8_t> bytes, std::string& why);

} // namespace kolven::test
