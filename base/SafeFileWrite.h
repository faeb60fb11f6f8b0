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
// The replacement keeps the file's owner, group and mode. The operating system's
// rules hold as for a direct write: a file the user may not write is refused
// ("Permission denied"); where no file can be created beside a file the user may
// write (or its owner could not be kept), that file is written in place, flushed
// and synced. A symbolic link is followed only where the kernel would follow it:
// another user's link in a sticky, world-writable folder such as /tmp is refused.
// Returns the error, or nothing on success.
std::optional<FileError> writeFileSafely(const std::string& path, std::span<const std::uint8_t> bytes);

// writeFileSafely for a text.
std::optional<FileError> writeTextFileSafely(const std::string& path, const std::string& text);

} // namespace kolven
