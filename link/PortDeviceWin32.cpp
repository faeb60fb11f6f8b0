#include "PortDevice.h"

#include "base/WideText.h"

#include <windows.h>

namespace kolven {

std::string defaultDeviceForPort(int number)
{
    return "\\\\.\\COM" + std::to_string(number);
}

// A COM port is no file: it is there when the system has a device of its name.
bool portDeviceExists(const std::string& path)
{
    const std::string prefix = "\\\\.\\";
    const std::string name = path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        return false;
    wchar_t target[1024];
    return ::QueryDosDeviceW(wideText(name).c_str(), target, sizeof target / sizeof target[0]) != 0;
}

} // namespace kolven
