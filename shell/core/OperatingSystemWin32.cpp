#include "SystemInfo.h"

#include <windows.h>

namespace kolven {

namespace {

using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);

} // namespace

std::string operatingSystemText()
{
    // GetVersionEx answers what the program's manifest allows; ntdll's own call tells the truth.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    auto call =
        ntdll ? reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
              : nullptr;
    if (!call || call(&info) != 0)
        return "Windows";
    return "Windows " + std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + " (build " +
           std::to_string(info.dwBuildNumber) + ")";
}

} // namespace kolven
