#pragma once

#include "base/TextFile.h"

#include <string>

namespace kolven {

// File errors of the core are the program's one FileError (base/TextFile.h), a SystemError: the
// operating-system error number (0 when the content is at fault) and a description
// that gives the reason and then the file in parentheses.

// The text a front end shows for a file error.
std::string describeFileError(const FileError& error);

} // namespace kolven
