#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "link/Clock.h"
#include "link/Prompter.h"
#include "link/RSComm.h"
#include "shell/core/FileError.h"
#include "tests/support/HostTraffic.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace kolven::test {

// The link on line to the in-process board, with the module-wide state freshly built.
class LinkFixture : public ::testing::Test {
protected:
    LinkFixture();
    void SetUp() override;
    void TearDown() override;

    // Opens the link; the board must answer.
    void goOnline();

    TempFolder folder;
    FakeClock clock;
    board::BoardMemory memory;
    board::BoardProtocol protocol{memory};
    board::InProcessPort port{protocol, clock};
    ScriptedPrompter prompter;
    RSComm link{prompter, clock};
};

// The error's description is a reason followed by " (" + path + ")".
bool namesFileAndReason(const FileError& error, const std::string& path);

} // namespace kolven::test
