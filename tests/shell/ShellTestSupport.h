#pragma once

#include "shell/core/FileError.h"
#include "tests/support/HostTraffic.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kolven::test {

// The shell's tests on the in-process rig, with the module-wide state freshly
// built for each test and the rig's parts at hand under their own names.
class LinkFixture : public ::testing::Test {
protected:
    LinkFixture();
    void SetUp() override;
    void TearDown() override;

    // Opens the link; the board must answer.
    void goOnline();

    LinkRig rig;
    TempFolder& folder = rig.folder;
    FakeClock& clock = rig.clock;
    board::BoardMemory& memory = rig.memory;
    board::BoardProtocol& protocol = rig.protocol;
    board::InProcessPort& port = rig.port;
    ScriptedPrompter& prompter = rig.prompter;
    RSComm& link = rig.link;

private:
    std::unique_ptr<ModuleState> m_state;
};

// The error's description is a reason followed by " (" + path + ")".
bool namesFileAndReason(const FileError& error, const std::string& path);

} // namespace kolven::test
