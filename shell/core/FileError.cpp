/*
 * Hands out a file error's description as it stands, without the error number.
 */
#include "FileError.h"

namespace kolven {

std::string describeFileError(const FileError& error)
{
    return error.description;
}

} // namespace kolven
