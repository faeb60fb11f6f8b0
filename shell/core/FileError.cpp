#include "FileError.h"

namespace kolven {

std::string describeFileError(const FileError& error)
{
    return error.file + "\r\n\r\n" + error.reason;
}

} // namespace kolven
