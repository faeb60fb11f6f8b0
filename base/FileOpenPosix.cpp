/*
 * Opens files through open(); a new file's mode is 0666 less the umask, and existing content is
 * not truncated.
 */
#include "FileOpen.h"

#include <fcntl.h>

namespace kolven {

int openForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

int openForWriting(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
}

} // namespace kolven
