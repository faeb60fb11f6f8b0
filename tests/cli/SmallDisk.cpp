/*
 * Mounts a tmpfs of limited size on a temporary folder, so that a test can run a disk full and
 * free it again.
 */
#include "SmallDisk.h"

#include "base/UniqueFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace kolven::test {

SmallDisk::SmallDisk(std::size_t bytes)
{
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    m_mounted = ::mount("tmpfs", m_folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!m_mounted)
        m_why = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk()
{
    // Detaching works even while a file there is still open, and it happens before m_folder is
    // destroyed.
    if (m_mounted)
        ::umount2(m_folder.path().c_str(), MNT_DETACH);
}

void SmallDisk::fill()
{
    UniqueFd fd(::open(file(".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (!fd)
        return;
    const std::vector<char> block(4096, 'x');
    // Whole blocks fill most of the space quickly; single bytes then take what is too small for a
    // block.
    for (std::size_t piece : {std::size_t{4096}, std::size_t{1}})
        while (::write(fd.get(), block.data(), piece) > 0) {
        }
}

void SmallDisk::leave()
{
    std::error_code ec;
    std::filesystem::remove(file(".filler"), ec);
}

} // namespace kolven::test
