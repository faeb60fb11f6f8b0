#pragma once

#include <filesystem>
#include <vector>

namespace kolven::test {

// The files of a fuzz target's seeds/ and regressions/ folders below `root` (notes in .md left out).
std::vector<std::filesystem::path> fuzzInputFiles(const std::filesystem::path& root);

} // namespace kolven::test
