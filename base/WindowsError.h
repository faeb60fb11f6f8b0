#pragma once

#include "SystemError.h"

#include <string>

namespace kolven {

// The system's own words for the Windows error `number` (GetLastError), without the
// closing full stop and line break (WindowsErrorWin32.cpp; Windows only).
std::string windowsErrorMessage(unsigned long number);

// A Windows error `number` for `description`; `source` where the box names it on a line of its own.
SystemError windowsError(unsigned long number, std::string description, std::string source = {});

} // namespace kolven
