#pragma once

#include <optional>
#include <string>

namespace kolven {

// Why a file could not be read or written, as the error boxes show it.
struct FileError {
    int number = 0;          // operating-system error number (errno)
    std::string description; // reason and path
};

// Reads the whole file into `content`; the reason when it cannot be read.
std::optional<FileError> readTextFile(const std::string& path, std::string& content);

// Replaces the file with `content`; the reason when it cannot be written.
std::optional<FileError> writeTextFile(const std::string& path, const std::string& content);

// True when something exists at `path`.
bool fileExists(const std::string& path);

} // namespace kolven
