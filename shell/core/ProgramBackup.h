#pragma once

#include "FileError.h"

#include <optional>
#include <string>

namespace kolven {

// Readies the program file `qpxFile` to receive an upload of the board's program,
// which writes its siblings (.rev, .hex, and .lcf where the board type has one) and
// takes the board type from the program file's first field. An existing program
// file is kept as it is; a new one is written naming the K6290 ("D"), the board this
// program serves. Returns the error when the file cannot be written.
std::optional<FileError> prepareProgramBackup(const std::string& qpxFile);

// The text of a program file written for a backup.
std::string backupProgramFileText();

} // namespace kolven
