/*
 * Opens and closes the serial link on a test rig and checks what ends up on the port, in the
 * settings file, in the prompts and in the link's two flags, CommError and OnlineMode. The
 * parameterised cases put a settings text in a temporary folder, open the link, and compare port
 * number, line settings and the file afterwards. The remaining tests drive failures and repeated
 * opening or closing. Wire traffic is compared as a text log in which > marks a host byte and < a
 * reply.
 */
#include "tests/support/LinkRig.h"
#include "tests/support/TestNames.h"
#include "tests/support/TestPorts.h"
#include "tests/support/TraceLog.h"

#include <gtest/gtest.h>

#include <optional>

using kolven::Answer;
using kolven::test::LinkRig;

namespace {

struct SettingsCase {
    const char* name;
    bool folderExists;
    std::optional<std::string> content; // empty: no file
    int port;
    const char* settings;
    const char* fileAfter;
};

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, GivesThePortAndSpeedAndWritesDefaultsWhereNeeded)
{
    const auto& c = GetParam();
    LinkRig bench;
    // An optional that holds an empty string still counts as content, so the Empty case writes a
    // file of no bytes. With content given, folderExists is not looked at.
    if (c.content)
        bench.folder.write("Support/RSPort.cfg", *c.content);
    else if (c.folderExists)
        bench.folder.write("Support/other.txt", "");

    bench.link.OpenRSComm(bench.port);

    EXPECT_EQ(bench.port.portNumber(), c.port);
    EXPECT_EQ(bench.port.settings(), c.settings);
    EXPECT_EQ(bench.folder.read("Support/RSPort.cfg"), c.fileAfter);
    EXPECT_TRUE(bench.prompter.prompts.empty());
    EXPECT_TRUE(bench.link.OnlineMode);
    // Opening exchanges just one attention byte and its reply, whatever the settings file held.
    EXPECT_EQ(bench.log(), ">FF <55");
}

// Port and speed fall back separately: 150 becomes port 99 and 0 becomes port 1 with the speed
// kept, while 4800 becomes 9600 with port 2 kept. The file is filled with the defaults only where
// it is missing or blank; text that is clamped or not understood stays byte for byte, as
// "150,9600" does.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFile,
    ::testing::Values(SettingsCase{"NoFolder", false, std::nullopt, 1, "9600,n,8,1", "1,9600\r\n"},
                      SettingsCase{"NoFile", true, std::nullopt, 1, "9600,n,8,1", "1,9600\r\n"},
                      SettingsCase{"Empty", true, "", 1, "9600,n,8,1", "1,9600\r\n"},
                      SettingsCase{"BlankLines", true, "\r\n  \r\n", 1, "9600,n,8,1", "1,9600\r\n"},
                      SettingsCase{"PortClampedHigh", true, "150,9600\r\n", 99, "9600,n,8,1", "150,9600\r\n"},
                      SettingsCase{"PortClampedLow", true, "0,19200\r\n", 1, "19200,n,8,1", "0,19200\r\n"},
                      SettingsCase{"OtherSpeed", true, "2,4800\r\n", 2, "9600,n,8,1", "2,4800\r\n"},
                      SettingsCase{"DialogLayout", true, "3, 19200 \r\n", 3, "19200,n,8,1", "3, 19200 \r\n"},
                      SettingsCase{"Blanks", true, "  7 ,\t19200\n", 7, "19200,n,8,1", "  7 ,\t19200\n"},
                      SettingsCase{"NoSpeed", true, "5\r\n", 5, "9600,n,8,1", "5\r\n"},
                      SettingsCase{"NotANumber", true, "abc,xyz\r\n", 1, "9600,n,8,1", "abc,xyz\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, PathIsSupportRSPortCfgInTheProgramFolder)
{
    LinkRig bench;
    EXPECT_EQ(bench.link.CommSettingsFile(), bench.folder.path() + "/Support/RSPort.cfg");
}

TEST(SettingsFile, FolderThatCannotBeCreatedAsksAndCancelLeavesThePortClosed)
{
    LinkRig bench;
    // A file where the Support folder should be.
    bench.folder.write("Support", "not a folder");
    // The obstacle is still there after Retry, so the second attempt fails too and brings the
    // second box, which Cancel ends.
    bench.prompter.answerNext(Answer::Retry);
    bench.prompter.answerNext(Answer::Cancel);
    bench.link.OpenRSComm(bench.port);

    ASSERT_EQ(bench.prompter.prompts.size(), 2u);
    for (const auto& box : bench.prompter.prompts) {
        EXPECT_EQ(box.title, "RSComm InitializeRSComm");
        // rfind with start position 0 can match only at the beginning, so this is a prefix check.
        // The number itself is left open because it comes from the system.
        EXPECT_EQ(box.text.rfind("Error Number = ", 0), 0u) << box.text;
        EXPECT_NE(box.text.find("\r\n\r\n"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("Support"), std::string::npos) << "the description names the path";
        EXPECT_EQ(box.buttons, kolven::Buttons::RetryCancel);
        EXPECT_EQ(box.icon, kolven::Icon::Critical);
    }
    EXPECT_FALSE(bench.port.isOpen());
    EXPECT_FALSE(bench.link.OnlineMode);
    EXPECT_EQ(bench.log(), "");
}

TEST(OpenAndClose, PortThatCannotBeOpenedIsReportedWithItsDeviceAndReason)
{
    LinkRig bench;
    // The number, description and source given here must each turn up in the box text below, in
    // the order number, source, description.
    bench.port.failNextOpen(kolven::systemError(2, "Cannot open /dev/ttyS0: No such file or directory.", "/dev/ttyS0"));
    bench.link.OpenRSComm(bench.port);

    ASSERT_EQ(bench.prompter.prompts.size(), 1u);
    const auto& box = bench.prompter.prompts[0];
    EXPECT_EQ(box.title, "Comm Port Error");
    EXPECT_EQ(box.text, "Error Number = 2\r\nError Source = /dev/ttyS0\r\n\r\n"
                        "Cannot open /dev/ttyS0: No such file or directory.");
    EXPECT_EQ(box.buttons, kolven::Buttons::Ok);
    EXPECT_EQ(box.icon, kolven::Icon::Critical);
    EXPECT_TRUE(bench.link.CommError);
    EXPECT_FALSE(bench.link.OnlineMode);
    EXPECT_EQ(bench.log(), "");
}

TEST(OpenAndClose, SilentBoardAtOpenLeavesTheLinkFaultedWithThePortOpen)
{
    LinkRig bench;
    bench.protocol.faults().silent = true;
    bench.link.OpenRSComm(bench.port);
    EXPECT_EQ(bench.prompter.prompts.size(), 1u);
    EXPECT_TRUE(bench.link.CommError);
    EXPECT_FALSE(bench.link.OnlineMode);
    // Unlike a port that fails to open, a board that does not answer leaves the port open; only
    // the flags tell that the link is unusable.
    EXPECT_TRUE(bench.port.isOpen());
}

TEST(OpenAndClose, OpenAgainClearsTheFaultAndStartsWithAHandshake)
{
    LinkRig bench;
    bench.goOnline();
    // The link is used once before the fault is set, so the reopening below has an earlier
    // conversation to forget.
    bench.link.RSRead("W98");
    bench.link.CommError = true;
    bench.link.OpenRSComm(bench.port);
    EXPECT_FALSE(bench.link.CommError);
    EXPECT_TRUE(bench.link.OnlineMode);
    bench.port.clearLog();
    bench.link.RSRead("W98");
    // The first 15 characters are exactly four tokens of three characters and the three blanks
    // between them. The data bytes of the read follow and are not compared.
    EXPECT_EQ(bench.log().substr(0, 15), ">FF <55 >01 <55");
}

TEST(OpenAndClose, CloseSaysGoodbyeAndClosesThePort)
{
    LinkRig bench;
    bench.goOnline();
    bench.link.RSRead("W98");
    bench.port.clearLog();
    bench.link.CloseRSComm();
    EXPECT_EQ(bench.log(), ">FF <55");
    EXPECT_FALSE(bench.port.isOpen());
    EXPECT_FALSE(bench.link.OnlineMode);
    // The port is opened directly and not through OpenRSComm, which would start the link afresh
    // itself. The handshake seen below can then only be due to what CloseRSComm left behind.
    bench.port.open();
    // A faulted link sends nothing, so the flag must be down for the read to reach the wire.
    bench.link.CommError = false;
    bench.port.clearLog();
    bench.link.RSRead("W98");
    EXPECT_EQ(bench.log().substr(0, 15), ">FF <55 >01 <55") << "closing leaves the link idle";
}

TEST(OpenAndClose, CloseWhileFaultedSendsNothing)
{
    LinkRig bench;
    bench.goOnline();
    bench.link.CommError = true;
    bench.link.CloseRSComm();
    // The goodbye byte would get a log entry here; on a faulted link it is left out, yet the port
    // is still closed.
    EXPECT_EQ(bench.log(), "");
    EXPECT_FALSE(bench.port.isOpen());
    EXPECT_FALSE(bench.link.OnlineMode);
    EXPECT_TRUE(bench.prompter.prompts.empty());
}

TEST(OpenAndClose, CloseOfALinkNeverOpenedDoesNothing)
{
    LinkRig bench;
    bench.link.CloseRSComm();
    EXPECT_FALSE(bench.link.CommError);
    EXPECT_EQ(bench.log(), "");
}

} // namespace
