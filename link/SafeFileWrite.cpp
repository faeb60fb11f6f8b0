#include "SafeFileWrite.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kolven {

namespace {

namespace fs = std::filesystem;

FileError fileError(const std::string& path, const std::string& reason, int number = 0)
{
    return {number, reason + " (" + path + ")"};
}

// The file to replace: a symbolic link is followed so that the link itself survives.
fs::path resolvedTarget(const std::string& path)
{
    fs::path target(path);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (!ec)
            return resolved;
    }
    return target;
}

#if !defined(_WIN32)

std::string systemReason(int error)
{
    return std::strerror(error);
}

mode_t modeForNewFile(const fs::path& target)
{
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const fs::path& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

#endif

} // namespace

std::optional<FileError> writeFileSafely(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty())
        return fileError(path, "No file name was given.");
    const fs::path target = resolvedTarget(path);
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return fileError(path, "The name is that of a folder.");
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

#if defined(_WIN32)
    fs::path temporary = folder / (target.filename().string() + ".kolven-tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return fileError(path, "The file cannot be created.");
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return fileError(path, "The file cannot be written.");
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fileError(path, ec.message());
    }
    return std::nullopt;
#else
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return fileError(path, systemReason(errno), errno);

    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return fileError(path, systemReason(error), error);
    };
    if (::fchmod(fd, modeForNewFile(target)) != 0)
        return fail(errno);
    if (!writeAll(fd, bytes))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(pattern.c_str());
        return fileError(path, systemReason(error), error);
    }
    if (::rename(pattern.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(pattern.c_str());
        return fileError(path, systemReason(error), error);
    }
    syncFolder(folder);
    return std::nullopt;
#endif
}

std::optional<FileError> writeTextFileSafely(const std::string& path, const std::string& text)
{
    return writeFileSafely(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace kolven
