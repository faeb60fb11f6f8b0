#include "DeviceWatch.h"

#include <filesystem>
#include <system_error>

namespace kolven {

std::optional<std::string> deviceIdentity(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    return resolved.string();
}

void DeviceWatch::arm(const std::string& path)
{
    m_path = path;
    m_seen = m_probe(path);
    m_wasGone = !m_seen;
    m_armed = true;
}

bool DeviceWatch::cameBack()
{
    if (!m_armed)
        return false;
    const auto now = m_probe(m_path);
    if (!now) {
        m_wasGone = true;
        m_seen.reset();
        return false;
    }
    const bool back = m_wasGone || now != m_seen;
    m_seen = now;
    m_wasGone = false;
    return back;
}

} // namespace kolven
