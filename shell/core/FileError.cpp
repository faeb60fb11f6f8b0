#include "FileError.h"

namespace kolven {

FileError fileError(const std::string& path, const std::string& reason, int number)
{
    return systemError(number, reason + " (" + path + ")");
}

std::string describeFileError(const FileError& error)
{
    return error.description;
}

} // namespace kolven
