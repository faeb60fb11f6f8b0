#include "tests/support/FuzzChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

namespace kolven::test {
namespace {

// The seeds of the journal reader's fuzzer and every input it ever failed on.

TEST(JournalFuzzInputs, AreEntriesOrCountedDamaged)
{
    const auto inputs = fuzzInputFiles(KOLVEN_JOURNAL_FUZZ_INPUTS);
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        TempFolder scratch;
        std::string why;
        EXPECT_TRUE(checkJournalInput(readBytes(input.string()), scratch.path() + "/scratch", why)) << why;
    }
}

} // namespace
} // namespace kolven::test
