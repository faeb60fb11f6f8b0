#pragma once

#include "TextFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kolven {

// The part of writeFileSafely that each operating system does its own way
// (SafeFileWritePosix.cpp, SafeFileWriteWin32.cpp): replaces the file at `path`,
// which is not empty, with `bytes` as writeFileSafely promises.
std::optional<FileError> replaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace kolven
