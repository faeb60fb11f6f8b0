// A folder of one fuzzing process's own, for the files a target writes and reads back.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kolven::test {

namespace detail {

inline std::string& fuzzScratchPath()
{
    static std::string path;
    return path;
}

inline void removeFuzzScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(fuzzScratchPath(), ec);
}

} // namespace detail

// TMPDIR (else /tmp)/kolven-fuzz-NAME-PID, removed when the process ends.
inline const std::string& fuzzScratchFolder(const char* name)
{
    std::string& path = detail::fuzzScratchPath();
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir ? dir : "/tmp") + "/kolven-fuzz-" + name + "-" + std::to_string(::getpid());
        // Registered after the path's text is made, so that it runs before the text is destroyed.
        std::atexit(detail::removeFuzzScratchFolder);
    }
    return path;
}

} // namespace kolven::test
