// libFuzzer target for kolven-board's state file, loaded, saved again and run on
// (tests/support/FuzzChecks.h).
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkBoardStateInput(std::span(data, size), kolven::test::fuzzScratchFolder("board-state"),
                                            why)) {
        std::fprintf(stderr, "board state check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
