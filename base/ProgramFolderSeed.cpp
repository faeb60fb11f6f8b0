/*
 * Fills the per-user program folder from the shipped files at start-up. setUpProgramFolder()
 * decides whether the folder is one to fill, and seedProgramFolder() then walks the shipped
 * Support and Help trees, copying file by file and going on after a failed copy.
 */
#include "ProgramFolderSeed.h"

#include "ProgramFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kolven {

namespace fs = std::filesystem;

namespace {

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sameContent(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    // The sizes spare reading files that differ in length. When both sizes fail they compare
    // equal, and the error code then makes the answer false.
    return fs::file_size(a, ec) == fs::file_size(b, ec) && !ec && contentOf(a) == contentOf(b);
}

} // namespace

bool seedProgramFolder(const std::string& folder, const std::string& shipped)
{
    bool ok = true;
    for (const std::string part : {"Support", "Help"}) {
        const fs::path from = fs::path(shipped) / part;
        const fs::path to = fs::path(folder) / part;
        std::error_code ec;
        // create_directories() also returns false when the folder is already there; only the error
        // code tells a failure.
        if (!fs::create_directories(to, ec) && ec) {
            ok = false;
            continue;
        }
        // The help pages are the program's own and follow it; Support holds the user's files.
        const bool programFiles = part == "Help";
        // The walk has its own error code, so trouble with a single file does not end it. A
        // missing shipped folder sets it at once and makes the result false.
        std::error_code walk;
        for (fs::recursive_directory_iterator it(from, walk), end; !walk && it != end; it.increment(walk)) {
            if (!it->is_regular_file(ec))
                continue;
            const fs::path target = to / it->path().lexically_relative(from);
            // An existing Support file is left alone whatever it holds; an existing help page is
            // replaced when its content differs.
            if (fs::exists(target, ec) && (!programFiles || sameContent(it->path(), target)))
                continue;
            fs::create_directories(target.parent_path(), ec);
            if (!fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec)) {
                ok = false;
                continue;
            }
            // copy_file() carries the source's permissions over, so a read-only shipped file would
            // otherwise give the user a read-only copy.
            fs::permissions(
                target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                ec);
        }
        if (walk)
            ok = false;
    }
    return ok;
}

std::string setUpProgramFolder(const std::string& executableFolder)
{
    const std::string folder = defaultProgramFolder(executableFolder);
    // The executable's own folder is complete as it is; the current folder is nobody's to fill.
    if (folder != executableFolder && folder != ".")
        seedProgramFolder(folder, shippedFolder(executableFolder));
    // Returned even when some files could not be copied.
    return folder;
}

} // namespace kolven
