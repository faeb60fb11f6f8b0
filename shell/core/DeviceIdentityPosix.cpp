#include "DeviceWatch.h"

#include <sys/stat.h>

namespace kolven {

namespace {

std::string stamp(const struct stat& st)
{
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_rdev) + ':' +
           std::to_string(st.st_ctim.tv_sec) + '.' + std::to_string(st.st_ctim.tv_nsec);
}

} // namespace

DeviceSeen deviceIdentity(const std::string& path)
{
    DeviceSeen seen;
    struct stat link {};
    if (path.empty() || ::lstat(path.c_str(), &link) != 0)
        return seen;
    struct stat node {};
    seen.present = ::stat(path.c_str(), &node) == 0;
    // A stable name (a by-id link) is made afresh when its adapter comes back;
    // a node that is reused under the old link by another program's terminal
    // is not the device coming back.
    if (S_ISLNK(link.st_mode))
        seen.identity = "link " + stamp(link);
    else
        seen.identity = "node " + stamp(link);
    return seen;
}

} // namespace kolven
