// libFuzzer target for kolven-board's control channel: the input's lines are
// commands to the in-process board, its machine running between them.
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkBoardControlInput(std::span(data, size), why)) {
        std::fprintf(stderr, "control command check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
