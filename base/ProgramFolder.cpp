/*
 * Holds the one program folder of the process and works out where it, the shipped files and the
 * helper programs lie. The searches look beside the executable first and then fall back to another
 * place, without checking that the fallback exists.
 */
#include "ProgramFolder.h"

#include "base/InstallLayout.h"
#include "base/UserFolders.h"

#include <filesystem>

namespace kolven {

namespace fs = std::filesystem;

namespace {
// A static inside a function is made at first use, so static initialisers in other files may call
// this too.
std::string& folderStorage()
{
    static std::string folder = ".";
    return folder;
}
} // namespace

// The reference shows later changes by setProgramFolder(); no lock guards it, so set the folder
// before starting threads that read it.
const std::string& programFolder()
{
    return folderStorage();
}

void setProgramFolder(const std::string& folder)
{
    folderStorage() = folder.empty() ? std::string(".") : folder;
}

std::string supportFile(const std::string& name)
{
    return programFolder() + "/Support/" + name;
}

std::string defaultProgramFolder(const std::string& executableFolder)
{
    // With an error code, is_directory() returns false for an unreadable path instead of throwing.
    std::error_code ec;
    if (!executableFolder.empty() && fs::is_directory(fs::path(executableFolder) / "Support", ec))
        return executableFolder;
    const std::string perUser = userDataFolder();
    return perUser.empty() ? std::string(".") : perUser;
}

std::string shippedFolder(const std::string& executableFolder)
{
    std::error_code ec;
    const fs::path own = executableFolder.empty() ? fs::path(".") : fs::path(executableFolder);
    if (fs::is_directory(own / "Support", ec))
        return own.string();
    return (own / KOLVEN_SHIPPED_FROM_BIN).lexically_normal().string();
}

std::string helperProgram(const std::string& executableFolder, const std::string& name)
{
    std::error_code ec;
    const fs::path own = executableFolder.empty() ? fs::path(".") : fs::path(executableFolder);
    const std::string file = name + KOLVEN_EXECUTABLE_SUFFIX;
    if (fs::is_regular_file(own / file, ec))
        return (own / file).string();
    return (own / KOLVEN_HELPERS_FROM_BIN / file).lexically_normal().string();
}

} // namespace kolven
