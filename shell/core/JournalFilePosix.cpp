#include "JournalFile.h"

#include "base/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolven {

namespace {

std::string reason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::string appendJournalLine(const std::string& path, const std::string& line, std::uintmax_t maxBytes)
{
    const std::string text = line + '\n';
    // Another process may rotate the file between our open and our lock: then the
    // descriptor names the old file, and we open the path again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        UniqueFd fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
        if (!fd)
            return reason(path.c_str());
        while (::flock(fd.get(), LOCK_EX) != 0)
            if (errno != EINTR)
                return reason("lock");
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) != 0)
            return reason("stat");
        if (::stat(path.c_str(), &named) != 0 || !sameFile(held, named))
            continue;
        if (maxBytes > 0 && static_cast<std::uintmax_t>(held.st_size) >= maxBytes) {
            const std::string older = path + ".1";
            if (::rename(path.c_str(), older.c_str()) != 0)
                return reason("rotate");
            continue;
        }
        const char* at = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = ::write(fd.get(), at, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // A full disk may have taken part of the line: cut it off again, or the
                // next line written once there is room would be joined to it and lost.
                const std::string why = reason("write");
                while (::ftruncate(fd.get(), held.st_size) != 0 && errno == EINTR) {
                }
                return why;
            }
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        if (::fsync(fd.get()) != 0)
            return reason("sync");
        if (!fd.close())
            return reason("close");
        return {};
    }
    return "the file kept being rotated by another program";
}

std::string loginName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name)
        return pw->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return std::to_string(::getuid());
}

std::string hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace kolven
