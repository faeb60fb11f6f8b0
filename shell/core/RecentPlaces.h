#pragma once

#include <array>
#include <string>
#include <vector>

namespace kolven {

// The kinds of file whose dialogs each remember their own folder.
enum class FileKind { SetupFile, Export, ProgramFile, ReportPdf };

// Where the user's files were last: the folder of each kind of file, and the set-up
// files opened or saved last, newest first. Kept for the user, not in the program
// folder, in a small text file of "name=value" lines that every change rewrites.
class RecentPlaces {
public:
    static constexpr std::size_t kRecentFiles = 4;

    // Forgets everything, then reads the file at `path`; a missing or unreadable file
    // leaves nothing remembered. An empty path keeps nothing on disk.
    void load(const std::string& path);
    const std::string& path() const { return m_path; }

    // The folder a file of `kind` was last chosen in; empty when none was.
    const std::string& folder(FileKind kind) const;
    // Remembers the folder of `filePath` for `kind`.
    void rememberFolderOf(FileKind kind, const std::string& filePath);

    // The set-up files, newest first, at most kRecentFiles.
    const std::vector<std::string>& recentFiles() const { return m_recent; }
    // Puts `filePath` at the front (once), and its folder as the set-up files' folder.
    void addRecentFile(const std::string& filePath);
    void removeRecentFile(const std::string& filePath);

    // The file's text as it is written.
    std::string text() const;

private:
    void save() const;

    std::string m_path;
    std::array<std::string, 4> m_folders;
    std::vector<std::string> m_recent;
};

// The program's one RecentPlaces (empty and kept nowhere until a front end loads it).
RecentPlaces& recentPlaces();

// The user's settings file: $XDG_CONFIG_HOME/KOLVEN/KOLVEN.cfg, else
// $HOME/.config/KOLVEN/KOLVEN.cfg; empty when neither variable is set.
std::string userSettingsFile();

} // namespace kolven
