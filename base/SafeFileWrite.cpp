/*
 * Refuses an empty name, then leaves the replacing to the platform's replaceFileSafely().
 */
#include "SafeFileWrite.h"

#include "SafeFileWriteSystem.h"

namespace kolven {

std::optional<FileError> writeFileSafely(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        return fileError(path, "No file name was given.");
    return replaceFileSafely(path, bytes);
}

std::optional<FileError> writeTextFileSafely(const std::string& path, const std::string& text)
{
    // The span only borrows the text's bytes, which outlive the call; line breaks are written as
    // they stand.
    return writeFileSafely(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace kolven
