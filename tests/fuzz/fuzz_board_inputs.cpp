// libFuzzer target for kolven-board's command line and the control socket's line framing, after a selector byte
// (tests/support/FuzzChecks.h).
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

void removeScratchFolder();

const std::string& scratchFolder()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/kolven-fuzz-board-inputs-" + std::to_string(::getpid());
    }();
    // Registered once the path is made, so that it is removed before the path's text is.
    [[maybe_unused]] static const bool removed = std::atexit(removeScratchFolder) == 0;
    return path;
}

void removeScratchFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(scratchFolder(), ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkBoardInput(std::span(data, size), scratchFolder(), why)) {
        std::fprintf(stderr, "board input check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
