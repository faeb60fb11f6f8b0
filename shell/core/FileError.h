#pragma once

#include <string>

namespace kolven {

// Why a file could not be read or written: the file's path and the reason in words
// (the operating system's message, or what is wrong with the file's content).
struct FileError {
    std::string file;
    std::string reason;
};

// The text a front end shows for a file error: the file, an empty line, the reason.
// Lines are separated by CR LF.
std::string describeFileError(const FileError& error);

} // namespace kolven
