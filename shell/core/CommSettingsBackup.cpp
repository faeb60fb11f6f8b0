/*
 * Keeps the contents of the port settings files in memory so that a save can be undone. take()
 * must run before the save, since it records the files as they stand at that moment. restore()
 * later goes through the same list in order.
 */
#include "CommSettingsBackup.h"

#include "base/SafeFileWrite.h"

#include <filesystem>

namespace kolven {

namespace fs = std::filesystem;

CommSettingsBackup CommSettingsBackup::take(const std::string& settingsPath, const std::string& mapPath,
                                            const std::vector<std::string>& toolFolders)
{
    CommSettingsBackup backup;
    backup.keep(settingsPath);
    backup.keep(mapPath);
    std::error_code ec;
    // A missing tool folder is skipped, as saveCommPortSettings writes nothing there either.
    for (const std::string& tool : toolFolders)
        if (fs::is_directory(tool, ec))
            backup.keep((fs::path(tool) / "VANTOR.SFG").string());
    return backup;
}

void CommSettingsBackup::keep(const std::string& path)
{
    SavedFile file{path, true, std::nullopt};
    if (fileExists(path)) {
        std::string content;
        // A failed read marks the file unreadable, and restore() passes it by rather than write
        // back partial content.
        file.readable = !readTextFile(path, content);
        file.content = std::move(content);
    }
    m_files.push_back(std::move(file));
}

std::optional<FileError> CommSettingsBackup::restore() const
{
    std::optional<FileError> first;
    for (const SavedFile& file : m_files) {
        if (!file.readable)
            continue;
        std::optional<FileError> error;
        if (file.content) {
            error = writeTextFileSafely(file.path, *file.content);
        } else {
            std::error_code ec;
            // Removing a file that is already gone sets no error, so it does not matter whether
            // the save got as far as creating it.
            fs::remove(file.path, ec);
            if (ec)
                error = fileErrorOf(ec.value(), file.path);
        }
        if (error && !first)
            first = error;
    }
    return first;
}

} // namespace kolven
