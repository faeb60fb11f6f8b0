/*
 * Replays stored input files through the checks shared with the fuzzers, one test for command and
 * socket lines and one for state files, and shows the check's own explanation when it fails.
 */
#include "tests/support/FuzzChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

namespace kolven::test {
namespace {

// The seeds of kolven-board's command-line, control-socket and state-file fuzzers and every input they ever failed on.

TEST(BoardFuzzInputs, CommandLinesAndSocketLinesHoldWhatTheReadersPromise)
{
    const auto inputs = fuzzInputFiles(KOLVEN_BOARD_INPUTS_FUZZ_INPUTS);
    // With an empty list the loop would check nothing and the test would still pass.
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        TempFolder scratch;
        std::string why;
        EXPECT_TRUE(checkBoardInput(readBytes(input.string()), scratch.path() + "/scratch", why)) << why;
    }
}

TEST(BoardFuzzInputs, StateFilesAreRefusedOrSavedAgainUnchanged)
{
    const auto inputs = fuzzInputFiles(KOLVEN_BOARD_STATE_FUZZ_INPUTS);
    EXPECT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.string());
        // A new folder for each input, so that files left by one cannot influence the next.
        TempFolder scratch;
        std::string why;
        EXPECT_TRUE(checkBoardStateInput(readBytes(input.string()), scratch.path() + "/scratch", why)) << why;
    }
}

} // namespace
} // namespace kolven::test
