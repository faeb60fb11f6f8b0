/*
 * Describes the system in one line from the os-release pretty name and the kernel's uname fields,
 * making do with either one when the other is unavailable.
 */
#include "SystemInfo.h"

#include <fstream>
#include <sys/utsname.h>

namespace kolven {

namespace {

// The value of KEY="value" (or KEY=value) in an os-release file; empty when missing.
std::string osReleaseValue(const std::string& path, const std::string& key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // The key with its equals sign must start the line, so longer keys and commented lines do
        // not match; the first match wins.
        if (line.rfind(key + "=", 0) != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        // The length check keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

std::string operatingSystemText()
{
    std::string name = osReleaseValue("/etc/os-release", "PRETTY_NAME");
    if (name.empty())
        name = osReleaseValue("/usr/lib/os-release", "PRETTY_NAME");
    utsname uts{};
    if (uname(&uts) == 0) {
        const std::string kernel = std::string(uts.sysname) + " " + uts.release + " " + uts.machine;
        name = name.empty() ? kernel : name + ", " + kernel;
    }
    return name.empty() ? std::string("unknown") : name;
}

} // namespace kolven
