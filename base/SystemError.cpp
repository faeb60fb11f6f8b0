/*
 * Builds SystemError values and turns them into the text of an error box; systemError leaves
 * `system` at its Posix default, so code that reports a Windows error has to set it.
 */
#include "SystemError.h"

#include <utility>

namespace kolven {

SystemError systemError(int number, std::string description, std::string source)
{
    SystemError error;
    error.number = number;
    error.source = std::move(source);
    error.description = std::move(description);
    return error;
}

std::string errorBoxText(const SystemError& error)
{
    std::string text = "Error Number = " + std::to_string(error.number) + "\r\n";
    if (!error.source.empty())
        text += "Error Source = " + error.source + "\r\n";
    return text + "\r\n" + error.description;
}

} // namespace kolven
