/*
 * Makes a uniquely named folder, resolves relative names against it for reading and writing, and
 * deletes it on destruction.
 */
#include "TempFolder.h"

#include "TextFiles.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kolven::test {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kolven-test-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so `pattern` then holds the real path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempFolder::write(const std::string& relative, const std::string& content) const
{
    writeFile(file(relative), content);
}

std::string TempFolder::read(const std::string& relative) const
{
    return readFile(file(relative));
}

} // namespace kolven::test
