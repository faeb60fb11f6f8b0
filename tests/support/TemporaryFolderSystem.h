#pragma once

#include <string>

namespace kolven::test {

// Creates a new folder, readable by this user only where the system says so, named
// `prefix` and six characters of its own; its path. Throws when none can be made
// (TemporaryFolderPosix.cpp, TemporaryFolderWin32.cpp).
std::string makeTemporaryFolder(const std::string& prefix);

} // namespace kolven::test
