/*
 * Collects the input files of a fuzz target from its two folders, without descending into
 * subfolders.
 */
#include "FuzzInputs.h"

#include <algorithm>
#include <stdexcept>

namespace kolven::test {

std::vector<std::filesystem::path> fuzzInputFiles(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> files;
    for (const char* sub : {"seeds", "regressions"}) {
        // A missing folder throws, so a wrong root cannot pass for an empty set of inputs.
        if (!std::filesystem::is_directory(root / sub))
            throw std::runtime_error("no folder " + (root / sub).string());
        for (const auto& entry : std::filesystem::directory_iterator(root / sub))
            if (entry.is_regular_file() && entry.path().extension() != ".md")
                files.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace kolven::test
