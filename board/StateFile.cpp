#include "StateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kolven::board {

namespace {
constexpr char kTag[8] = {'K', 'V', 'B', 'O', 'A', 'R', 'D', '1'};
constexpr std::size_t kSize = sizeof kTag + 65536;

std::string failure(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

bool StateFile::exists() const
{
    struct stat st {};
    return ::stat(m_path.c_str(), &st) == 0;
}

std::optional<std::string> StateFile::load(BoardMemory& memory) const
{
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure("Cannot open", m_path, errno);
    std::vector<std::uint8_t> data(kSize + 1);
    std::size_t got = 0;
    while (got < data.size()) {
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            return failure("Cannot read", m_path, error);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != kSize || std::memcmp(data.data(), kTag, sizeof kTag) != 0)
        return "Not a board state file: " + m_path;
    std::memcpy(memory.bytes().data(), data.data() + sizeof kTag, 65536);
    return std::nullopt;
}

std::optional<std::string> StateFile::save(const BoardMemory& memory) const
{
    // A name nobody can guess or plant a link at, made by mkstemp itself with mode
    // 0600 before a byte of the state (it holds the passcode) is written.
    std::string temporary = m_path + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure("Cannot create", temporary, errno);
    if (::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure("Cannot create", temporary, error);
    }
    bool ok = writeAll(fd, reinterpret_cast<const std::uint8_t*>(kTag), sizeof kTag) &&
              writeAll(fd, memory.bytes().data(), memory.bytes().size()) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return failure("Cannot write", temporary, error);
    }
    if (::rename(temporary.c_str(), m_path.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.c_str());
        return failure("Cannot replace", m_path, error);
    }
    int dir = ::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

} // namespace kolven::board
