/*
 * Opens files by their wide-character path; binary mode keeps the C library from translating line
 * breaks, and existing content is not truncated.
 */
#include "FileOpen.h"
#include "WideText.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace kolven {

int openForReading(const std::string& path)
{
    return ::_wopen(wideText(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int openForWriting(const std::string& path)
{
    return ::_wopen(wideText(path).c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

} // namespace kolven
