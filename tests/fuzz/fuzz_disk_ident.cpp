// libFuzzer target for the ident of a controller program from its files, as the Target Board Interface reads it
// (tests/support/FuzzChecks.h).
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkDiskIdentInput(std::span(data, size), kolven::test::fuzzScratchFolder("disk-ident"), why)) {
        std::fprintf(stderr, "disk ident check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
