#pragma once

#include <string>

namespace kolven {

// Which operating system an error number comes from.
enum class ErrorSystem {
    Posix,   // errno
    Windows, // GetLastError
};

// An error of the operating system (or of a file's content, with number 0) as the
// error boxes, the log and kolvenctl report it.
struct SystemError {
    int number = 0; // the error number; 0 when the content, not the system, is at fault
    ErrorSystem system = ErrorSystem::Posix;
    std::string source;      // what failed, such as the device path; empty when the description names it
    std::string description; // the reason, with the file or advice where there is one
};

// A Posix error `number` (errno, or 0) for `description`; `source` where the box names it on a line of its own.
SystemError systemError(int number, std::string description, std::string source = {});

// The text of the box that reports `error`: "Error Number = " and the number, CR LF,
// then "Error Source = " and the source with CR LF where there is a source, then
// CR LF and the description.
std::string errorBoxText(const SystemError& error);

} // namespace kolven
