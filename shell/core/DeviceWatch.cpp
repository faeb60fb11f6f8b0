#include "DeviceWatch.h"

namespace kolven {

void DeviceWatch::arm(const std::string& path)
{
    m_path = path;
    m_seen = m_probe(path);
    m_armed = true;
}

bool DeviceWatch::cameBack()
{
    if (!m_armed)
        return false;
    // While the device is gone the last one seen is kept: the same node found
    // again (nothing was re-plugged) is no reason to try.
    const auto now = m_probe(m_path);
    if (!now || now == m_seen)
        return false;
    m_seen = now;
    return true;
}

} // namespace kolven
