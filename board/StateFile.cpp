/*
 * Stores the board's memory, with or without the limit-switch programming, in one file and reads
 * it back. Both layouts start with an eight-byte tag followed by the memory image, and load()
 * tells them apart by tag and exact length. Loading checks the whole file before changing the
 * caller's objects. Saving assembles the content in memory and hands it to write(), which fills a
 * temporary file beside the target and renames it into place, so a failed save leaves the earlier
 * file intact.
 */
#include "StateFile.h"

#include "base/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kolven::board {

namespace {
// The memory alone, as earlier versions wrote it; then the memory with the limit-switch programming after it.
constexpr char kMemoryTag[8] = {'K', 'V', 'B', 'O', 'A', 'R', 'D', '1'};
// Must be as long as kMemoryTag: the memory offset and kMemoryFileSize are computed from that tag
// and used for both layouts.
constexpr char kBoardTag[8] = {'K', 'V', 'B', 'O', 'A', 'R', 'D', '2'};
constexpr std::size_t kMemorySize = 65536;
// 8 + 65536 = 65544 bytes, which is also the offset of the programming in the longer layout.
constexpr std::size_t kMemoryFileSize = sizeof kMemoryTag + kMemorySize;
constexpr std::size_t kBoardFileSize = kMemoryFileSize + LimitSwitch::kProgrammingSize;

std::string failure(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

// Repeats until all bytes are taken, since write() may accept only part: of 1000 bytes, 400 may go
// first and the next round offers the other 600. An interrupted call is retried; on other errors
// errno is left for the caller.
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

// "state.bin" gives ".", "/state.bin" gives "/", and "data/state.bin" gives "data".
std::string folderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

// Also false when the path cannot be examined, for example for lack of permission; unusable()
// reports that case with its reason.
bool StateFile::exists() const
{
    struct stat st {};
    return ::stat(m_path.c_str(), &st) == 0;
}

// A missing file is accepted, because a save creates it. The folder must be writable and
// searchable even when the file exists, since write() makes its temporary file there and renames
// it.
std::optional<std::string> StateFile::unusable() const
{
    struct stat st {};
    if (::stat(m_path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return "Not a regular file: " + m_path;
    } else if (errno != ENOENT) {
        return failure("Cannot use", m_path, errno);
    }
    const std::string folder = folderOf(m_path);
    if (::stat(folder.c_str(), &st) != 0)
        return failure("No folder for the state file", folder, errno);
    if (!S_ISDIR(st.st_mode))
        return "Not a folder: " + folder;
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return failure("Cannot write the state file in", folder, errno);
    return std::nullopt;
}

std::optional<std::string> StateFile::load(BoardMemory& memory) const
{
    return load(memory, nullptr);
}

std::optional<std::string> StateFile::load(BoardMemory& memory, LimitSwitch& limitSwitch) const
{
    return load(memory, &limitSwitch);
}

// With a null limitSwitch, the programming in a longer file is ignored. A file with the memory
// alone leaves a given limit switch as it was.
std::optional<std::string> StateFile::load(BoardMemory& memory, LimitSwitch* limitSwitch) const
{
    // Never waits for a writer: something other than a regular file is refused once open.
    UniqueFd fd(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd)
        return failure("Cannot open", m_path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return "Not a regular file: " + m_path;
    // One byte more than the longest layout, so an oversized file fills the buffer and matches
    // neither length.
    std::vector<std::uint8_t> data(kBoardFileSize + 1);
    std::size_t got = 0;
    while (got < data.size()) {
        ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure("Cannot read", m_path, errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    fd.reset();
    const bool memoryAlone = got == kMemoryFileSize && std::memcmp(data.data(), kMemoryTag, sizeof kMemoryTag) == 0;
    const bool withProgramming = got == kBoardFileSize && std::memcmp(data.data(), kBoardTag, sizeof kBoardTag) == 0;
    if (!memoryAlone && !withProgramming)
        return "Not a board state file: " + m_path;
    if (withProgramming && limitSwitch) {
        std::array<std::uint8_t, LimitSwitch::kProgrammingSize> programming{};
        std::memcpy(programming.data(), data.data() + kMemoryFileSize, programming.size());
        // Restored into a copy, so programming that is refused leaves the caller's limit switch
        // untouched. Memory is copied last for the same reason.
        LimitSwitch restored = *limitSwitch;
        if (!restored.restoreProgramming(programming))
            return "Not a board state file: " + m_path;
        *limitSwitch = restored;
    }
    std::memcpy(memory.bytes().data(), data.data() + sizeof kMemoryTag, kMemorySize);
    return std::nullopt;
}

// Writes the shorter layout; saving this way over a file that held limit-switch programming drops
// that programming.
std::optional<std::string> StateFile::save(const BoardMemory& memory) const
{
    std::vector<std::uint8_t> content(kMemoryTag, kMemoryTag + sizeof kMemoryTag);
    content.insert(content.end(), memory.bytes().begin(), memory.bytes().end());
    return write(content);
}

std::optional<std::string> StateFile::save(const BoardMemory& memory, const LimitSwitch& limitSwitch) const
{
    std::vector<std::uint8_t> content(kBoardTag, kBoardTag + sizeof kBoardTag);
    content.insert(content.end(), memory.bytes().begin(), memory.bytes().end());
    const auto programming = limitSwitch.programming();
    content.insert(content.end(), programming.begin(), programming.end());
    return write(content);
}

std::optional<std::string> StateFile::write(const std::vector<std::uint8_t>& content) const
{
    // A name nobody can guess or plant a link at, made by mkstemp itself with mode
    // 0600 before a byte of the state (it holds the passcode) is written.
    std::string temporary = m_path + ".XXXXXX";
    // mkostemp replaces the X's in place, so from here on `temporary` holds the real name. It lies
    // in the target's folder, because rename() cannot cross file systems.
    UniqueFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd)
        return failure("Cannot create", temporary, errno);
    if (::fchmod(fd.get(), 0600) != 0) {
        const int error = errno;
        fd.reset();
        ::unlink(temporary.c_str());
        return failure("Cannot create", temporary, error);
    }
    // The data is flushed before the rename, so a crash cannot leave the final name on a
    // half-written file.
    bool ok = writeAll(fd.get(), content.data(), content.size()) && ::fsync(fd.get()) == 0;
    int error = errno;
    // The file is closed in either case, but a close error counts only if nothing failed earlier,
    // so the first cause is the one reported.
    if (!fd.close() && ok) {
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
    // Flushing the folder makes the rename itself last through a power loss. The new file is
    // already in place, so a failure here is not reported.
    const UniqueFd dir(::open(folderOf(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        ::fsync(dir.get());
    return std::nullopt;
}

} // namespace kolven::board
