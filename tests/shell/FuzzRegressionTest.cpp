#include "shell/core/SetupFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kolven::test {
namespace {

namespace fs = std::filesystem;

// Seeds and inputs saved from fuzzing: each is decoded or refused, and what is
// accepted encodes back to the same record.
TEST(FuzzInputs, AreDecodedOrRefusedSafely)
{
    const fs::path root = fs::path(KOLVEN_FUZZ_REGRESSIONS).parent_path();
    int inputs = 0;
    for (const char* sub : {"seeds", "regressions"}) {
        ASSERT_TRUE(fs::is_directory(root / sub)) << (root / sub);
        for (const auto& entry : fs::directory_iterator(root / sub)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".md")
                continue;
            SCOPED_TRACE(entry.path().string());
            ++inputs;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
    EXPECT_GT(inputs, 0);
}

} // namespace
} // namespace kolven::test
