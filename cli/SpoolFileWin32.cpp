/*
 * Appends a text to a file through the C stdio calls and forces it to disk.
 */
#include "SpoolFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <io.h>

namespace kolven::cli {

bool appendAndSync(const std::string& path, const std::string& text, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // The order matters: fflush moves stdio's buffer to the system before _commit writes the
    // file's data to disk.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                         ::_commit(::_fileno(file)) == 0;
    if (!written)
        error = path + ": " + std::strerror(errno);
    std::fclose(file);
    return written;
}

} // namespace kolven::cli
