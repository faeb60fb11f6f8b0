#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/InProcessPort.h"
#include "board/MachineModel.h"
#include "board/Registers.h"
#include "link/Clock.h"
#include "link/ProgramFolder.h"
#include "link/Prompter.h"
#include "link/RSComm.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

using namespace kolven::board;

namespace {

class CancelPrompter final : public kolven::Prompter {
public:
    kolven::Answer ask(const std::string&, const std::string&, kolven::Buttons, kolven::Icon) override
    {
        ++asked;
        return kolven::Answer::Cancel;
    }
    int asked = 0;
};

// The link's own code over the in-process board with the machine behind it.
class InProcessLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/kolven-board-link-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
        kolven::setProgramFolder(folder);
        machine.loadFactoryValues();
        machine.setPaused(true);
        link.OpenRSComm(port);
        ASSERT_TRUE(link.OnlineMode);
    }
    void TearDown() override
    {
        link.CloseRSComm();
        kolven::setProgramFolder(".");
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string folder;
    kolven::FakeClock clock;
    BoardMemory memory;
    BoardProtocol protocol{memory};
    MachineModel machine{protocol, MachineSettings{}};
    InProcessPort port{protocol, clock};
    CancelPrompter prompter;
    RSComm link{prompter, clock};
};

TEST_F(InProcessLink, ReadsTheMachinesRegistersAndPositions)
{
    memory.setDword(1100, 1234567);
    EXPECT_EQ(link.RSRead("W1092"), "600");
    EXPECT_EQ(link.RSRead("D1100"), "1234567");
    EXPECT_EQ(link.RSRead("D1304"), "48213");
    EXPECT_EQ(link.RSRead("B52"), "24");
    machine.setPaused(false);
    machine.advance(3000);
    machine.setPaused(true);
    auto position = link.RSRead("W180");
    EXPECT_EQ(link.PLSPos(), position);
    EXPECT_EQ(link.PLSScaleFactor(), "360");
    EXPECT_EQ(link.PLSRpm(), link.RSRead("W112"));
    EXPECT_FALSE(link.CommError);
    EXPECT_EQ(prompter.asked, 0);
}

TEST_F(InProcessLink, CommandsOfTheViewsAct)
{
    memory.setDword(1100, 777);
    link.RSWrite("F137", "1");
    link.RSWrite("F137", "0");
    EXPECT_EQ(link.RSRead("D1200"), "777");
    EXPECT_EQ(link.RSRead("D1100"), "0");

    link.RSWrite("B2088", "26");
    link.RSWrite("F825", "1");
    link.RSWrite("F102", "1");
    EXPECT_EQ(machine.qcBlowoffs(26), 1u);
    EXPECT_EQ(link.RSRead("D1120"), "1");
    EXPECT_EQ(link.RSRead("F825"), "0");

    link.RSWrite("F831", "1");
    EXPECT_EQ(link.RSRead("W180"), "0");
    EXPECT_EQ(link.PLSPos(), "0");
    EXPECT_FALSE(link.CommError);
}

} // namespace
