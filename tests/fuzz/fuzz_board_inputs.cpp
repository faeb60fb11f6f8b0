// libFuzzer target for kolven-board's command line and the control socket's line framing, after a selector byte
// (tests/support/FuzzChecks.h).
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& scratchFolder()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/kolven-fuzz-board-inputs-" + std::to_string(::getpid());
    }();
    return path;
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
