#include "tests/support/FuzzChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

namespace kolven::test {
namespace {

// The seeds of the support-file fuzzer and every input it ever failed on.
TEST(SupportFuzzInputs, HoldWhatTheReadersPromise)
{
    const auto inputs = fuzzInputFiles(KOLVEN_SUPPORT_FUZZ_INPUTS);
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        TempFolder scratch;
        std::string why;
        EXPECT_TRUE(checkSupportFileInput(readBytes(input.string()), scratch.path(), why)) << why;
    }
}

} // namespace
} // namespace kolven::test
