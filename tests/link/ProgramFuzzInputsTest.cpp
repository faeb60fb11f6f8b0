#include "tests/support/FuzzInputs.h"
#include "tests/support/ProgramFileChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

namespace kolven::test {
namespace {

// The seeds of the program-file fuzzer and every input it ever failed on.
TEST(ProgramFuzzInputs, HoldWhatTheReadersPromise)
{
    const auto inputs = fuzzInputFiles(KOLVEN_PROGRAM_FUZZ_INPUTS);
    EXPECT_FALSE(inputs.empty());
    TempFolder scratch;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        std::string why;
        EXPECT_TRUE(checkProgramFileInput(readBytes(input.string()), scratch.path(), why)) << why;
    }
}

} // namespace
} // namespace kolven::test
