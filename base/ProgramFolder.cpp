#include "ProgramFolder.h"

#include <cstdlib>
#include <filesystem>

namespace kolven {

namespace fs = std::filesystem;

namespace {
std::string& folderStorage()
{
    static std::string folder = ".";
    return folder;
}
} // namespace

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
    std::error_code ec;
    if (!executableFolder.empty() && fs::is_directory(fs::path(executableFolder) / "Support", ec))
        return executableFolder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return (fs::path(data) / "KOLVEN").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "KOLVEN").string();
    return ".";
}

std::string executableFolder()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

} // namespace kolven
