#include "shell/core/SetupFile.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kolven::test {
namespace {

namespace fs = std::filesystem;

// Seeds and inputs saved from fuzzing: each is decoded or refused, and what is
// accepted encodes back to the same record.
TEST(FuzzInputs, AreDecodedOrRefusedSafely)
{
    const auto inputs = fuzzInputFiles(fs::path(KOLVEN_FUZZ_REGRESSIONS).parent_path());
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        const auto bytes = readBytes(input.string());
        std::string reason;
        auto decoded = decodeSetupRecord(bytes, reason);
        if (!decoded) {
            EXPECT_FALSE(reason.empty());
            continue;
        }
        auto encoded = encodeSetupRecord(*decoded, reason);
        ASSERT_TRUE(encoded);
        EXPECT_LE(encoded->size(), bytes.size());
        auto again = decodeSetupRecord(*encoded, reason);
        ASSERT_TRUE(again);
        EXPECT_EQ(*again, *decoded);
    }
}

} // namespace
} // namespace kolven::test
