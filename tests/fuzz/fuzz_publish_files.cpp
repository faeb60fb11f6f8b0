// libFuzzer target for kolvenctl publish's tag file and the service's configuration file, after a selector byte
// (tests/support/FuzzChecks.h).
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkPublishFileInput(std::span(data, size), kolven::test::fuzzScratchFolder("publish-files"),
                                             why)) {
        std::fprintf(stderr, "publish file check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
