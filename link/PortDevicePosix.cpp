#include "PortDevice.h"

#include <filesystem>

namespace kolven {

std::string defaultDeviceForPort(int number)
{
    return "/dev/ttyS" + std::to_string(number - 1);
}

bool portDeviceExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace kolven
