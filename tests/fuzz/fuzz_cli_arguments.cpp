// libFuzzer target for kolvenctl's command-line parser: the input is the argument
// list, arguments split at NUL bytes. Nothing is opened and nothing is run.
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkCliArguments(std::span(data, size), why)) {
        std::fprintf(stderr, "command line check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
