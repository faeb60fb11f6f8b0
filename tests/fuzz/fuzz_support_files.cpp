// libFuzzer target for the readers of the support text files: the port settings,
// the port map and the code text files, all holding the same bytes, read by the link
// and by the port dialog's core (tests/support/FuzzChecks.h).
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
        return std::string(dir ? dir : "/tmp") + "/kolven-fuzz-support-" + std::to_string(::getpid());
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkSupportFileInput(std::span(data, size), scratchFolder(), why)) {
        std::fprintf(stderr, "support file check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
