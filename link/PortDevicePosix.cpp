#include "PortDevice.h"

namespace kolven {

std::string defaultDeviceForPort(int number)
{
    return "/dev/ttyS" + std::to_string(number - 1);
}

} // namespace kolven
