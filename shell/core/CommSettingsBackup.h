#pragma once

#include "FileError.h"

#include <optional>
#include <string>
#include <vector>

namespace kolven {

// The files a Save of the port settings replaces, as they stood before it: the
// settings file, the port map and each tool folder's VANTOR.SFG. When the new
// port cannot be opened and the user cancels, restore() puts them back.
class CommSettingsBackup {
public:
    // Reads the files as they are now; one that does not exist is noted as missing.
    static CommSettingsBackup take(const std::string& settingsPath, const std::string& mapPath,
                                   const std::vector<std::string>& toolFolders);

    // Writes every file back as it was (each replaced whole) and removes the ones
    // that did not exist. A file that could not be read when taken is left alone.
    // The first failure is returned; the files after it are still put back.
    std::optional<FileError> restore() const;

private:
    struct SavedFile {
        std::string path;
        bool readable = true;
        std::optional<std::string> content; // nothing: the file did not exist
    };
    void keep(const std::string& path);

    std::vector<SavedFile> m_files;
};

} // namespace kolven
