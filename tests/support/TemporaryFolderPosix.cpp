/*
 * Makes the folder with mkdtemp, which chooses a free name and creates it in one step.
 */
#include "TemporaryFolderSystem.h"

#include <cstdlib>
#include <stdexcept>

namespace kolven::test {

std::string makeTemporaryFolder(const std::string& prefix)
{
    // mkdtemp replaces the six X's in place, so this string becomes the path returned.
    std::string pattern = prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

} // namespace kolven::test
