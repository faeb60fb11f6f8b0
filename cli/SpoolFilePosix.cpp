#include "SpoolFile.h"

#include "base/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolven::cli {

bool appendAndSync(const std::string& path, const std::string& text, std::string& error)
{
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat before {};
    if (::fstat(fd.get(), &before) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = path + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            // The batch goes whole or not at all: a line cut off by a full disk would be
            // joined to the next batch's first line once there is room again.
            while (::ftruncate(fd.get(), before.st_size) != 0 && errno == EINTR) {
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fdatasync(fd.get()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace kolven::cli
