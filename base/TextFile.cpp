/*
 * Reads and writes small files whole through POSIX descriptors held by UniqueFd, and turns errno
 * values into errors that name the file. Reading and writing both open first and then check the
 * kind of file on the open descriptor, so the file checked is the one used even if the name
 * changes hands meanwhile.
 */
#include "TextFile.h"
#include "FileOpen.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kolven {

FileError fileError(const std::string& path, const std::string& reason, int number)
{
    return systemError(number, reason + " (" + path + ")");
}

FileError fileErrorOf(int number, const std::string& path)
{
    // Number 0 in a SystemError means that the content is at fault, so a system failure without a
    // number needs another one.
    if (number == 0)
        number = EIO;
    return fileError(path, std::strerror(number), number);
}

std::optional<FileError> readTextFile(const std::string& path, std::string& content)
{
    content.clear();
    // Without blocking: a FIFO planted under the name must not hold the program.
    UniqueFd fd(openForReading(path));
    if (!fd)
        return fileErrorOf(errno, path);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fileErrorOf(errno, path);
    if (!S_ISREG(info.st_mode))
        return systemError(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, "Not a regular file (" + path + ")");
    // Checked before the reserve below, so that a huge file does not claim memory.
    if (info.st_size > static_cast<off_t>(kMaxTextFileSize))
        return fileErrorOf(EFBIG, path);
    // Collected apart from `content`, which therefore stays empty, not half filled, when a read
    // fails.
    std::string read;
    read.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fileErrorOf(errno, path);
        if (got == 0)
            break;
        // A file that grows while it is read is held to the same limit.
        if (read.size() + static_cast<std::size_t>(got) > kMaxTextFileSize)
            return fileErrorOf(EFBIG, path);
        read.append(buffer, static_cast<std::size_t>(got));
    }
    content = std::move(read);
    return std::nullopt;
}

std::optional<FileError> writeTextFile(const std::string& path, const std::string& content)
{
    UniqueFd fd(openForWriting(path));
    if (!fd)
        return fileErrorOf(errno, path);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fileErrorOf(errno, path);
    if (!S_ISREG(info.st_mode))
        return systemError(EINVAL, "Not a regular file (" + path + ")");
    // Emptied only once the file is known to be a regular one; without this, shorter content would
    // leave the tail of the old behind it.
    bool ok = ::ftruncate(fd.get(), 0) == 0;
    int error = ok ? 0 : errno;
    std::size_t done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd.get(), content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            error = errno;
            break;
        }
        // A write may take only part: if 3000 of 5000 bytes went out, the next one starts at
        // offset 3000 with 2000 left.
        done += static_cast<std::size_t>(n);
    }
    // Closed even after a failed write, but the error of the close is kept only when there was
    // none before, so the first cause is reported.
    if (!fd.close() && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return fileErrorOf(error, path);
    return std::nullopt;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    // With `ec` passed in, a failed lookup gives false instead of an exception.
    return std::filesystem::exists(path, ec);
}

} // namespace kolven
