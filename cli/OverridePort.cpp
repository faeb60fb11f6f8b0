/*
 * Replaces the speed before the first comma when one was given: with 19200, "9600,e,7,1" becomes
 * "19200,e,7,1".
 */
#include "OverridePort.h"

namespace kolven::cli {

void OverridePort::setSettings(const std::string& settings)
{
    if (!m_baud) {
        m_inner.setSettings(settings);
        return;
    }
    auto comma = settings.find(',');
    std::string rest = comma == std::string::npos ? std::string(",n,8,1") : settings.substr(comma);
    m_inner.setSettings(std::to_string(*m_baud) + rest);
}

} // namespace kolven::cli
