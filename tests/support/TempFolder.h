#pragma once

#include <string>

namespace kolven::test {

// A fresh folder under the system's temporary folder, removed with its content at
// the end. Throws when it cannot be made.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }
    // Writes a file below the folder, creating the folders on its way.
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;

private:
    std::string m_path;
};

} // namespace kolven::test
