/*
 * Takes the per-user folder, one for both data and settings, from LOCALAPPDATA and the program's
 * folder from the path of the running executable. Paths stay wide until they are returned.
 */
#include "ProgramFolder.h"
#include "UserFolders.h"
#include "WideText.h"

#include <windows.h>

#include <filesystem>

namespace kolven {

namespace fs = std::filesystem;

std::string userDataFolder()
{
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    if (!local || !*local)
        return {};
    return narrowText((fs::path(local) / L"KOLVEN").wstring());
}

std::string userConfigFolder()
{
    return userDataFolder();
}

std::string executableFolder()
{
    // Long paths need more than MAX_PATH: the buffer grows until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        // A name that was cut off gives a length equal to the buffer's size, so only a smaller
        // length proves that it fitted; otherwise the buffer doubles, from 260 to 520 and so on.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return narrowText(fs::path(name).parent_path().wstring());
}

} // namespace kolven
