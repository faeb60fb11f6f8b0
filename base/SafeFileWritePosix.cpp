#include "SafeFileWriteSystem.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kolven {

namespace {

namespace fs = std::filesystem;

std::string systemReason(int error)
{
    return std::strerror(error);
}

fs::path folderOf(const fs::path& path)
{
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The file a write to `path` replaces: symbolic links are followed, so that the
// link itself survives, but only where the kernel would follow them for this
// user: a link in a sticky folder that everybody may write (such as /tmp) is
// followed only when the user or the folder's owner made it. Another user's link
// there could point anywhere the user may write.
std::optional<fs::path> followedTarget(const std::string& path, std::optional<FileError>& refusal)
{
    fs::path current(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat link {};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return current;
        struct stat folder {};
        if (::stat(folderOf(current).c_str(), &folder) != 0)
            return current;
        const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
        if (shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) {
            refusal = fileError(path,
                                "The name is a symbolic link that another user made in a shared folder; "
                                "it is not followed.",
                                EACCES);
            return std::nullopt;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec)
            return current;
        current = next.is_absolute() ? next : folderOf(current) / next;
    }
    refusal = fileError(path, systemReason(ELOOP), ELOOP);
    return std::nullopt;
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
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        ::fsync(fd.get());
}

mode_t modeForNewFile()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes the existing file itself, flushed and synced: for a folder where the
// user may write the file but not create one beside it, or a file whose owner a
// replacement could not keep.
std::optional<FileError> writeInPlace(const std::string& path, const fs::path& target,
                                      std::span<const std::uint8_t> bytes)
{
    UniqueFd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return fileError(path, systemReason(errno), errno);
    bool ok = ::ftruncate(fd.get(), 0) == 0 && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    int error = ok ? 0 : errno;
    if (!fd.close() && ok) {
        ok = false;
        error = errno;
    }
    if (!ok)
        return fileError(path, systemReason(error), error);
    return std::nullopt;
}

} // namespace

std::optional<FileError> replaceFileSafely(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::optional<FileError> refusal;
    const auto followed = followedTarget(path, refusal);
    if (!followed)
        return refusal;
    const fs::path target = *followed;
    const fs::path folder = folderOf(target);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return fileError(path, "The name is that of a folder.");
    const bool regular = exists && S_ISREG(existing.st_mode);
    if (regular) {
        // The file is replaced only where the user may write it, as a direct write would be.
        const UniqueFd probe(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (!probe)
            return fileError(path, systemReason(errno), errno);
    }

    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    UniqueFd fd(::mkstemp(pattern.data()));
    if (!fd) {
        const int error = errno;
        if (regular && (error == EACCES || error == EPERM))
            return writeInPlace(path, target, bytes);
        return fileError(path, systemReason(error), error);
    }

    auto discard = [&] {
        fd.reset();
        ::unlink(pattern.c_str());
    };
    auto fail = [&](int error) {
        discard();
        return fileError(path, systemReason(error), error);
    };
    if (regular) {
        // The replacement keeps the owner, group and mode; where the owner cannot be
        // kept, the file is written in place instead.
        struct stat made {};
        if (::fstat(fd.get(), &made) != 0)
            return fail(errno);
        if ((made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
            ::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
            discard();
            return writeInPlace(path, target, bytes);
        }
    }
    if (::fchmod(fd.get(), regular ? existing.st_mode & 07777 : modeForNewFile()) != 0)
        return fail(errno);
    if (!writeAll(fd.get(), bytes))
        return fail(errno);
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    if (!fd.close()) {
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
}

} // namespace kolven
