#include "ProgramFolder.h"

namespace kolven {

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
    // An empty folder would turn supportFile("a.cfg") into "/Support/a.cfg" at the file system
    // root, so it becomes ".".
    folderStorage() = folder.empty() ? std::string(".") : folder;
}

std::string supportFile(const std::string& name)
{
    return programFolder() + "/Support/" + name;
}

} // namespace kolven
