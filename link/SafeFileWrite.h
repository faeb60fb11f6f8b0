#pragma once

#include "TextFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kolven {

// Replaces the file at `path` with `bytes`. The bytes go to a temporary file in the
// same folder, which is flushed to disk and then renamed over `path`; if anything
// fails the temporary file is removed and the previous file at `path` is untouched.
// Returns the error, or nothing on success.
std::optional<FileError> writeFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

// writeFileSafely for a text.
std::optional<FileError> writeTextFileSafely(const std::string& path, const std::string& text);

} // namespace kolven
