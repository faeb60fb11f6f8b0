#include "DeviceWatch.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace kolven {

namespace {

std::string stamp(const struct stat& st)
{
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_rdev) + ':' +
           std::to_string(st.st_ctim.tv_sec) + '.' + std::to_string(st.st_ctim.tv_nsec);
}

} // namespace

std::optional<std::string> deviceIdentity(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    struct stat link {};
    struct stat node {};
    if (::lstat(path.c_str(), &link) != 0 || ::stat(path.c_str(), &node) != 0)
        return std::nullopt;
    std::error_code error;
    const std::string resolved = std::filesystem::canonical(path, error).string();
    if (error)
        return std::nullopt;
    // A stable name (a by-id link) is made afresh when its adapter comes back;
    // a node that is reused under the old link by another program's terminal
    // is not the device coming back.
    if (S_ISLNK(link.st_mode))
        return "link " + stamp(link) + " -> " + resolved;
    return "node " + resolved + ' ' + stamp(node);
}

} // namespace kolven
