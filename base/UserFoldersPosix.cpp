/*
 * Works out the per-user folders from environment variables and the program's folder from the link
 * /proc/self/exe. The per-user folders are only named, not created or looked up on disk.
 */
#include "ProgramFolder.h"
#include "UserFolders.h"

#include <cstdlib>
#include <filesystem>

namespace kolven {

namespace fs = std::filesystem;

namespace {

// $`variable`/KOLVEN, else $HOME/`fallback`/KOLVEN; empty when neither is set.
std::string kolvenFolder(const char* variable, const fs::path& fallback)
{
    // A variable set to empty text counts as not set; otherwise the result would be the relative
    // path "KOLVEN".
    if (const char* base = std::getenv(variable); base && *base)
        return (fs::path(base) / "KOLVEN").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / fallback / "KOLVEN").string();
    return {};
}

} // namespace

std::string userDataFolder()
{
    return kolvenFolder("XDG_DATA_HOME", fs::path(".local") / "share");
}

std::string userConfigFolder()
{
    return kolvenFolder("XDG_CONFIG_HOME", ".config");
}

std::string executableFolder()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.parent_path().string();
}

} // namespace kolven
