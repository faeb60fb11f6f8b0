/*
 * Gives a test a folder of its own, with files written and read by paths relative to it.
 */
#include "TempFolder.h"

#include "TemporaryFolderSystem.h"
#include "TextFiles.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kolven::test {

TempFolder::TempFolder()
{
    m_path = makeTemporaryFolder((std::filesystem::temp_directory_path() / "kolven-test-").string());
}

TempFolder::~TempFolder()
{
    // With an error_code a failed removal does not throw out of the destructor, which would end
    // the program.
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
