#include "tests/support/FuzzChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

namespace kolven::test {
namespace {

// The seeds of publish's fuzzers (tag and service files, the spool) and every input they ever failed on.

TEST(PublishFuzzInputs, TagAndServiceFilesHoldWhatTheReadersPromise)
{
    const auto inputs = fuzzInputFiles(KOLVEN_PUBLISH_FILES_FUZZ_INPUTS);
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        TempFolder scratch;
        std::string why;
        EXPECT_TRUE(checkPublishFileInput(readBytes(input.string()), scratch.path() + "/scratch", why)) << why;
    }
}

TEST(PublishFuzzInputs, SpoolsGiveBackWhatTheyHold)
{
    const auto inputs = fuzzInputFiles(KOLVEN_PUBLISH_SPOOL_FUZZ_INPUTS);
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        TempFolder scratch;
        std::string why;
        EXPECT_TRUE(checkPublishSpoolInput(readBytes(input.string()), scratch.path() + "/scratch", why)) << why;
    }
}

} // namespace
} // namespace kolven::test
