#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kolven {

namespace {

FileError errorFor(int number, const std::string& path)
{
    if (number == 0)
        number = EIO;
    return systemError(number, std::string(std::strerror(number)) + " (" + path + ")");
}

} // namespace

std::optional<FileError> readTextFile(const std::string& path, std::string& content)
{
    content.clear();
    // Without blocking: a FIFO planted under the name must not hold the program.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errorFor(errno, path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return errorFor(error, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return systemError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "Not a regular file (" + path + ")");
    }
    if (info.st_size > static_cast<off_t>(kMaxTextFileSize)) {
        ::close(fd);
        return errorFor(EFBIG, path);
    }
    std::string read;
    read.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return errorFor(error, path);
        }
        if (got == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (read.size() + static_cast<std::size_t>(got) > kMaxTextFileSize) {
            ::close(fd);
            return errorFor(EFBIG, path);
        }
        read.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    content = std::move(read);
    return std::nullopt;
}

std::optional<FileError> writeTextFile(const std::string& path, const std::string& content)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errorFor(errno, path);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return errorFor(error, path);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return systemError(EINVAL, "Not a regular file (" + path + ")");
    }
    bool ok = ::ftruncate(fd, 0) == 0;
    int error = ok ? 0 : errno;
    std::size_t done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return errorFor(error, path);
    return std::nullopt;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace kolven
