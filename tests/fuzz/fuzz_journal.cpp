// libFuzzer target for the change journal read back as kolvenctl log and the Event Log read it
// (tests/support/FuzzChecks.h).
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkJournalInput(std::span(data, size), kolven::test::fuzzScratchFolder("journal"), why)) {
        std::fprintf(stderr, "journal check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
