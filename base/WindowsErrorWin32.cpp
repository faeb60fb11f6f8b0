/*
 * Fetches the system's text for a Windows error number and builds SystemErrors marked as Windows
 * ones. When the system has no text for a number, the message gives the number itself.
 */
#include "WideText.h"
#include "WindowsError.h"

#include <windows.h>

#include <utility>

namespace kolven {

std::string windowsErrorMessage(unsigned long number)
{
    wchar_t* buffer = nullptr;
    // The call allocates the buffer, which LocalFree has to release. Placeholders such as %1 are
    // left as they stand, since there are no arguments to fill them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, number,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer)
        ::LocalFree(buffer);
    // "Access is denied." with CR LF becomes "Access is denied", so that more text can follow it.
    while (!text.empty() &&
           (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    if (text.empty())
        return "Windows error " + std::to_string(number);
    return narrowText(text);
}

SystemError windowsError(unsigned long number, std::string description, std::string source)
{
    SystemError error;
    error.number = static_cast<int>(number);
    error.system = ErrorSystem::Windows;
    error.source = std::move(source);
    error.description = std::move(description);
    return error;
}

} // namespace kolven
