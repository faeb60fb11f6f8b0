// libFuzzer target for kolven-board's command line and the control socket's line framing, after a selector byte
// (tests/support/FuzzChecks.h).
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkBoardInput(std::span(data, size), kolven::test::fuzzScratchFolder("board-inputs"), why)) {
        std::fprintf(stderr, "board input check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
