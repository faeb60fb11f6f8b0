#include "DeviceWatch.h"

namespace kolven {

// A COM port has no device node to watch: nothing is seen, so nothing goes on
// line by itself; F3 does.
DeviceSeen deviceIdentity(const std::string&)
{
    return {};
}

} // namespace kolven
