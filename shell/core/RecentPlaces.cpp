/*
 * Keeps two things for the user, the last folder of each kind of file and a short list of recent
 * set-up files, and stores both as key=value lines. load() sets the path that later changes are
 * written to, so before it has been given one, changes live in memory only. Each change rewrites
 * the whole file from text(), and load() reads those lines back in the same order.
 */
#include "RecentPlaces.h"

#include "base/SafeFileWrite.h"
#include "base/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kolven {

namespace fs = std::filesystem;

namespace {

// Indexed by the FileKind value, so the order here must follow the enum and the count must match
// m_folders: Export is 1 and finds "folder.export".
const char* const kFolderKeys[] = {"folder.setup", "folder.export", "folder.program", "folder.report"};
const char* const kRecentKey = "recent";

std::size_t indexOf(FileKind kind)
{
    return static_cast<std::size_t>(kind);
}

std::string folderOf(const std::string& filePath)
{
    return fs::absolute(fs::path(filePath)).parent_path().string();
}

} // namespace

void RecentPlaces::load(const std::string& path)
{
    m_path = path;
    m_folders = {};
    m_recent.clear();
    if (path.empty())
        return;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto equals = line.find('=');
        // Only the first '=' splits a line, so a path may hold one itself: "recent=/a=b.sdt" gives
        // "/a=b.sdt". A line without '=' or with nothing after it is skipped.
        if (equals == std::string::npos || equals + 1 == line.size())
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == kRecentKey) {
            // The file lists the newest first, so whatever exceeds the limit is the oldest.
            if (m_recent.size() < kRecentFiles && std::find(m_recent.begin(), m_recent.end(), value) == m_recent.end())
                m_recent.push_back(value);
            continue;
        }
        for (std::size_t i = 0; i < m_folders.size(); ++i) {
            if (key == kFolderKeys[i])
                m_folders[i] = value;
        }
    }
}

const std::string& RecentPlaces::folder(FileKind kind) const
{
    return m_folders[indexOf(kind)];
}

void RecentPlaces::rememberFolderOf(FileKind kind, const std::string& filePath)
{
    if (filePath.empty())
        return;
    m_folders[indexOf(kind)] = folderOf(filePath);
    save();
}

void RecentPlaces::addRecentFile(const std::string& filePath)
{
    if (filePath.empty())
        return;
    // One spelling for each path lets the erase below find an earlier entry: "/x/../a.sdt" and
    // "/a.sdt" become the same text.
    const std::string absolute = fs::absolute(fs::path(filePath)).lexically_normal().string();
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), absolute), m_recent.end());
    m_recent.insert(m_recent.begin(), absolute);
    if (m_recent.size() > kRecentFiles)
        m_recent.resize(kRecentFiles);
    m_folders[indexOf(FileKind::SetupFile)] = folderOf(absolute);
    save();
}

void RecentPlaces::removeRecentFile(const std::string& filePath)
{
    // Compared as text without normalizing, so pass the path as recentFiles() gives it.
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), filePath), m_recent.end());
    save();
}

std::string RecentPlaces::text() const
{
    std::string text;
    for (std::size_t i = 0; i < m_folders.size(); ++i) {
        if (!m_folders[i].empty())
            text += std::string(kFolderKeys[i]) + "=" + m_folders[i] + "\n";
    }
    for (const auto& file : m_recent)
        text += std::string(kRecentKey) + "=" + file + "\n";
    return text;
}

void RecentPlaces::save() const
{
    if (m_path.empty())
        return;
    // Taking an error code keeps create_directories from throwing.
    std::error_code ec;
    fs::create_directories(fs::path(m_path).parent_path(), ec);
    // Losing the remembered places costs the user nothing but a click; no box for it.
    writeTextFileSafely(m_path, text());
}

RecentPlaces& recentPlaces()
{
    static RecentPlaces places;
    return places;
}

std::string userSettingsFile()
{
    const std::string folder = userConfigFolder();
    return folder.empty() ? std::string() : (fs::path(folder) / "KOLVEN.cfg").string();
}

} // namespace kolven
