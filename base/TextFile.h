#pragma once

#include "SystemError.h"

#include <cstddef>
#include <optional>
#include <string>

namespace kolven {

// Why a file could not be read or written: the number and a description that gives
// the reason and then the file in parentheses; no source, as the description names the file.
using FileError = SystemError;

// A FileError for `path`, with `reason` in words.
FileError fileError(const std::string& path, const std::string& reason, int number = 0);

// The FileError for the operating system's error `number` (EIO when 0) at `path`,
// in the system's words.
FileError fileErrorOf(int number, const std::string& path);

// The support text files (RSPort.cfg, PortMap.cfg, the fault text files) are
// small: a file above this size is refused as unreadable.
constexpr std::size_t kMaxTextFileSize = 1024 * 1024;

// Reads the whole file into `content`; the reason when it cannot be read. Only a
// regular file of at most kMaxTextFileSize bytes is read; anything else (a FIFO,
// a device, a folder, a larger file) is refused at once, without waiting.
std::optional<FileError> readTextFile(const std::string& path, std::string& content);

// Replaces the content of the regular file at `path` (created when missing) with
// `content`; the reason when it cannot be written. A FIFO or device is refused.
std::optional<FileError> writeTextFile(const std::string& path, const std::string& content);

// True when something exists at `path`.
bool fileExists(const std::string& path);

} // namespace kolven
