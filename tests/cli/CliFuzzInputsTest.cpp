#include "tests/support/FuzzChecks.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

namespace kolven::test {
namespace {

// The seeds of the command-line fuzzer and every input it ever failed on.
TEST(CliFuzzInputs, AreRefusedOrReadBackUnchanged)
{
    const auto inputs = fuzzInputFiles(KOLVEN_CLI_FUZZ_INPUTS);
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        std::string why;
        EXPECT_TRUE(checkCliArguments(readBytes(input.string()), why)) << why;
    }
}

} // namespace
} // namespace kolven::test
