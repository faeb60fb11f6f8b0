/*
 * Drives the RSComm link end to end: reads and writes by register name cross the in-process
 * protocol and reach the memory that a machine model keeps up to date. The fixture pauses the
 * machine so that values hold still between two reads, while host commands still act on it.
 */
#include "board/MachineModel.h"
#include "board/Registers.h"
#include "tests/support/LinkRig.h"

#include <gtest/gtest.h>
#include <string>

using namespace kolven::board;

namespace {

// The link's own code over the in-process board with the machine behind it.
class InProcessLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.loadFactoryValues();
        machine.setPaused(true);
        ASSERT_TRUE(rig.open());
    }
    void TearDown() override { link.CloseRSComm(); }

    // The members below refer to rig, so it has to be declared first and is destroyed last.
    kolven::test::LinkRig rig;
    BoardMemory& memory = rig.memory;
    MachineModel machine{rig.protocol, MachineSettings{}};
    RSComm& link = rig.link;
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
    // Paused again before W180 is read, or the position could move on before PLSPos asks for it.
    machine.setPaused(true);
    auto position = link.RSRead("W180");
    EXPECT_EQ(link.PLSPos(), position);
    EXPECT_EQ(link.PLSScaleFactor(), "360");
    EXPECT_EQ(link.PLSRpm(), link.RSRead("W112"));
    EXPECT_FALSE(link.CommError);
    EXPECT_TRUE(rig.prompter.prompts.empty());
}

TEST_F(InProcessLink, CommandsOfTheViewsAct)
{
    memory.setDword(1100, 777);
    link.RSWrite("F137", "1");
    // End of shift acts on the rising edge, so the flag is dropped to make a later 1 count again.
    link.RSWrite("F137", "0");
    EXPECT_EQ(link.RSRead("D1200"), "777");
    EXPECT_EQ(link.RSRead("D1100"), "0");

    // The target goes first, then the arm flag, then the fire flag. With 24 spindles 26 is still a
    // valid target, and the model clears F825 once it has acted.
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
