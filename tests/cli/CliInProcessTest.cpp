#include "cli/CliOptions.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "tests/support/LinkRig.h"
#include "tests/support/ModuleState.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestPorts.h"
#include "tests/support/TextFiles.h"

#include "base/TextFile.h"
#include "shell/core/DataSet.h"
#include "shell/core/SetupFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kolven::test {
namespace {

// kolvenctl's commands run in this process against the in-process board on the
// fake clock, so that the link's time-outs cost no real time.
class CliInProcess : public ::testing::Test {
protected:
    RunResult kolvenctl(std::vector<std::string> args) { return kolvenctl(std::move(args), rig.port); }
    RunResult kolvenctl(std::vector<std::string> args, SerialPort& port)
    {
        args.insert(args.begin(), {"--folder", rig.folder.path()});
        std::string error;
        auto options = cli::parseArguments(args, error);
        if (!options) {
            ADD_FAILURE() << error;
            return {};
        }
        std::ostringstream out;
        std::ostringstream err;
        const cli::CliContext context{port, rig.clock};
        RunResult result;
        result.status = cli::runCommand(*options, out, err, context);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    LinkRig rig;
    ModuleState state{rig.link, rig.port};
};

TEST_F(CliInProcess, SilentBoardIsACommunicationFault)
{
    rig.protocol.faults().silent = true;
    auto r = kolvenctl({"read", "W98", "W100"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0\n0\n");
    EXPECT_NE(r.err.find("WARNING - Communication Error!: Cannot Communicate with Target Board.\n"
                         "Verify RS-232 Cable is Connected Between\nCOMM Port and PROG Port.\n"),
              std::string::npos)
        << r.err;

    auto s = kolvenctl({"status"});
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.out, "") << "no status of a poll that was not made";
    EXPECT_NE(s.err.find("kolvenctl: not on line: communication fault with the target board\n"), std::string::npos)
        << s.err;
}

TEST_F(CliInProcess, BoardThatRefusesTheHandshakeIsAFault)
{
    rig.protocol.faults().wrongEchoes = 100000;
    // Each exchange takes line time, as at 9600 baud, so that the handshake's time limit comes.
    rig.protocol.faults().replyDelayMs = 2;
    auto r = kolvenctl({"write", "W10", "5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("WARNING - Communication Error!: Cannot Set PLC Mode Within Target Board."), std::string::npos)
        << r.err;
    rig.protocol.faults() = {};
    EXPECT_EQ(rig.memory.word(10), 0);
}

TEST_F(CliInProcess, FailedUploadDoesNotReplaceTheBackup)
{
    ASSERT_EQ(kolvenctl({"upload", "setup", "--out", rig.folder.file("keep.sdt")}).status, 0);
    const std::string before = readFile(rig.folder.file("keep.sdt"));
    rig.protocol.faults().silent = true;
    auto r = kolvenctl({"upload", "all", "--out", rig.folder.file("keep.sdt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readFile(rig.folder.file("keep.sdt")), before);
}

// The board refuses the fault-code read of a status poll (its address echo comes
// back wrong) and answers the alarm word: still a refusal by the board, and no
// "All Faults Normal" made of a read that failed.
TEST_F(CliInProcess, StatusWithARefusedReadIsAFault)
{
    TamperPort tamper{rig.port};
    // Replies: the probe, the read handshake and command, then the high echo of B8176.
    tamper.spoilReplies({4});
    auto r = kolvenctl({"status"}, tamper);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kolvenctl: status: a read of the poll was refused by the board or its replies came late\n");
}

// Pulls the cable once the host has written `bytes` bytes.
class UnplugAfter final : public kolven::test::PortInFront {
public:
    UnplugAfter(board::InProcessPort& inner, int bytes) : PortInFront(inner), m_board(inner), m_left(bytes) {}
    bool writeByte(std::uint8_t value) override
    {
        if (m_left-- == 0)
            m_board.unplug();
        return m_inner.writeByte(value);
    }

private:
    board::InProcessPort& m_board;
    int m_left;
};

// The cable pulled in the poll, at the fault code's read or at the alarm word's, with
// a fault and alarms set: no status at all (a failed read would give "All Faults
// Normal"), the reason, exit status 1; as JSON, off line with the reason.
TEST_F(CliInProcess, StatusOfAPollCutShortIsNoStatus)
{
    rig.memory.setByte(8176, 0);
    rig.memory.setWord(98, 5);
    // The probe and the read handshake are three host bytes, B8176's address two more.
    for (const int bytes : {3, 4, 5, 6}) {
        SCOPED_TRACE(bytes);
        UnplugAfter text{rig.port, bytes};
        auto r = kolvenctl({"status"}, text);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "kolvenctl: status: the line was lost: the port hung up or is not open\n");
        UnplugAfter json{rig.port, bytes};
        auto j = kolvenctl({"status", "--format", "jsonl"}, json);
        EXPECT_EQ(j.status, 1);
        EXPECT_EQ(j.out, "{\"online\":false,\"reason\":\"the line was lost: the port hung up or is not open\"}\n");
    }
    auto whole = kolvenctl({"status"});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(linesOf(whole.out).at(0), "System Message:  Alarm(s) Active in K6290");
}

TEST_F(CliInProcess, EveryFailedAccessSaysWhy)
{
    // The probe and the read handshake go through, then the line hangs up.
    UnplugAfter port{rig.port, 3};
    auto r = kolvenctl({"read", "W98", "W100"}, port);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0\n0\n");
    EXPECT_EQ(r.err, "kolvenctl: read W98: the line was lost: the port hung up or is not open\n"
                     "kolvenctl: read W100: not sent: the link has a communication fault\n");

    // Every reply past the time-out: the handshake never completes in step.
    rig.protocol.faults().replyDelayMs = 1100;
    auto s = kolvenctl({"status"});
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.out, "");
    EXPECT_NE(s.err.find("WARNING - Communication Error!: Cannot Set PLC Mode Within Target Board.\n"
                         "kolvenctl: status: communication fault with the target board\n"),
              std::string::npos)
        << s.err;
}

// A file whose addresses were corrupted is refused before anything is sent.
TEST_F(CliInProcess, DownloadRefusesAFileWithAnUnsoundAddress)
{
    DataSetRecord edited = factoryDataSet(programVersionTag());
    edited.Addresses[123] = std::string("W\0\0", 3);
    std::string reason;
    const auto bytes = encodeSetupRecord(edited, reason);
    ASSERT_TRUE(bytes) << reason;
    writeBytes(rig.folder.file("edited.sdt"), *bytes);
    auto r = kolvenctl({"--yes", "download", "all", rig.folder.file("edited.sdt")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Element 123 holds the address \"W\\x00\\x00\", which is not a controller address."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(rig.log(), "");
    EXPECT_EQ(rig.memory.word(0), 0);
}

TEST_F(CliInProcess, UploadFromAFileWithoutAddressesIsRefused)
{
    DataSetRecord empty;
    empty.VersionTag = programVersionTag();
    std::string reason;
    const auto bytes = encodeSetupRecord(empty, reason);
    ASSERT_TRUE(bytes) << reason;
    writeBytes(rig.folder.file("empty.sdt"), *bytes);
    // Shift addresses only: a set-up upload from it has nothing to read either.
    DataSetRecord shiftOnly = factoryDataSet(programVersionTag());
    for (int i : {0, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137})
        shiftOnly.Addresses[static_cast<std::size_t>(i)].clear();
    writeBytes(rig.folder.file("shift.sdt"), *encodeSetupRecord(shiftOnly, reason));

    for (auto [file, group] : {std::pair{"empty.sdt", "all"}, std::pair{"shift.sdt", "setup"}}) {
        SCOPED_TRACE(file);
        auto r = kolvenctl({"upload", group, "--from", rig.folder.file(file), "--out", rig.folder.file("out.sdt")});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("nothing to upload"), std::string::npos) << r.err;
        EXPECT_FALSE(fileExists(rig.folder.file("out.sdt")));
        EXPECT_EQ(rig.log(), "");
    }
    EXPECT_EQ(
        kolvenctl({"upload", "shift", "--from", rig.folder.file("shift.sdt"), "--out", rig.folder.file("out.sdt")})
            .status,
        0);
}

// Every form the link decodes is taken, as the window would read it.
TEST_F(CliInProcess, TakesTheAddressFormsTheLinkDecodes)
{
    rig.memory.setByte(120, 0x08);
    rig.memory.setByte(0, 0x2A);
    auto r = kolvenctl({"read", "X120.3", "B120.8", "H", "0h", "w5.7"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\n0\n42\n42\n0\n");
    EXPECT_EQ(kolvenctl({"write", "B120.9", "1"}).status, 3);
    EXPECT_EQ(rig.memory.byte(120), 0x08);
}

} // namespace
} // namespace kolven::test
