// libFuzzer target for the change journal read back as kolvenctl log and the Event Log read it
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
        return std::string(dir ? dir : "/tmp") + "/kolven-fuzz-journal-" + std::to_string(::getpid());
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkJournalInput(std::span(data, size), scratchFolder(), why)) {
        std::fprintf(stderr, "journal check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
