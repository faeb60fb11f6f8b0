#include "tests/support/ProgramFileChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kolven::test {
namespace {

namespace fs = std::filesystem;

// The seeds of the program-file fuzzer and every input it ever failed on.
TEST(ProgramFuzzInputs, HoldWhatTheReadersPromise)
{
    const fs::path root(KOLVEN_PROGRAM_FUZZ_INPUTS);
    TempFolder scratch;
    int inputs = 0;
    for (const char* sub : {"seeds", "regressions"}) {
        ASSERT_TRUE(fs::is_directory(root / sub)) << (root / sub);
        for (const auto& entry : fs::directory_iterator(root / sub)) {
            if (!entry.is_regular_file() || entry.path().extension() == ".md")
                continue;
            SCOPED_TRACE(entry.path().string());
            ++inputs;
            std::string why;
            EXPECT_TRUE(checkProgramFileInput(readBytes(entry.path().string()), scratch.path(), why)) << why;
        }
    }
    EXPECT_GT(inputs, 0);
}

} // namespace
} // namespace kolven::test
