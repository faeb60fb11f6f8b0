#include "PortDevice.h"

namespace kolven {

std::string defaultDeviceForPort(int number)
{
    return "\\\\.\\COM" + std::to_string(number);
}

} // namespace kolven
