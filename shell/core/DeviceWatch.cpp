#include "DeviceWatch.h"

namespace kolven {

void DeviceWatch::arm(const std::string& path)
{
    m_path = path;
    m_seen = m_probe(path).identity;
    m_armed = true;
}

bool DeviceWatch::cameBack()
{
    if (!m_armed)
        return false;
    // The same name or node found again (a link that led nowhere and leads to
    // another program's terminal now, which took the old number) is no reason to try.
    const DeviceSeen now = m_probe(m_path);
    if (!now.present || !now.identity || now.identity == m_seen)
        return false;
    m_seen = now.identity;
    return true;
}

} // namespace kolven
