// libFuzzer target for publish's spool (samples.jsonl and its acked count) taken up, added to and emptied
// (tests/support/FuzzChecks.h).
#include "tests/fuzz/FuzzScratchFolder.h"
#include "tests/support/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string why;
    if (!kolven::test::checkPublishSpoolInput(std::span(data, size), kolven::test::fuzzScratchFolder("publish-spool"),
                                              why)) {
        std::fprintf(stderr, "spool check failed: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
