/*
 * Draws random names until one can be created as a folder, and throws after 100 failed attempts.
 */
#include "TemporaryFolderSystem.h"

#include <filesystem>
#include <random>
#include <stdexcept>

namespace kolven::test {

std::string makeTemporaryFolder(const std::string& prefix)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    // The array has 36 characters and a closing NUL, so sizeof is 37 and the highest index drawn
    // is 35.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = prefix;
        for (int i = 0; i < 6; ++i)
            path += letters[letter(pick)];
        std::error_code ec;
        // False when the name is taken: another name is tried.
        if (std::filesystem::create_directory(path, ec))
            return path;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

} // namespace kolven::test
