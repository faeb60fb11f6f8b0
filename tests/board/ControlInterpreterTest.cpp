/*
 * Checks the text commands of the control interpreter against a real board memory, protocol and
 * machine, with only the serial line faked. Commands go in through run(), and the tests compare
 * the answer text, then look at the memory, protocol or machine behind it. Where a fault is armed
 * by command, protocol bytes are sent afterwards to show its effect on the replies.
 */
#include "board/ControlInterpreter.h"
#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/MachineModel.h"
#include "board/Registers.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace kolven::board;

namespace {

// Stands in for the pseudo-terminal. Each successful replug raises the device number, so a test
// can tell the new path from the old one: /dev/pts/3 becomes /dev/pts/4. While unplugged the path
// is empty.
class FakeLine final : public LineControl {
public:
    bool plugged() const override { return m_plugged; }
    void unplug() override { m_plugged = false; }
    std::optional<std::string> replug() override
    {
        // A returned string is the reason for failure, and nullopt means success. On failure the
        // line stays unplugged and keeps its number.
        if (failReplug)
            return std::string("no pseudo-terminal");
        m_plugged = true;
        ++m_number;
        return std::nullopt;
    }
    std::string devicePath() const override { return m_plugged ? "/dev/pts/" + std::to_string(m_number) : ""; }
    bool failReplug = false;

private:
    bool m_plugged = true;
    int m_number = 3;
};

// Each test gets a fresh fixture, so armed faults, counters and stored values do not carry over
// from one test to the next.
class Control : public ::testing::Test {
protected:
    Control()
    {
        machine.loadFactoryValues();
        // The tests start paused, which is why stats reports paused=1 without a pause command.
        machine.setPaused(true);
    }
    std::string run(const std::string& line) { return control.execute(line); }

    // The declaration order matters: protocol refers to memory, machine to protocol, and control
    // to all of them and the line, so each must be built before its user.
    BoardMemory memory;
    BoardProtocol protocol{memory};
    MachineModel machine{protocol, MachineSettings{}};
    FakeLine line;
    ControlInterpreter control{memory, protocol, machine, &line};
};

TEST_F(Control, CommandsAndTheirAnswers)
{
    // The rows run in order on one board and build on each other. A D value is kept as two words
    // in base 10000: 123456 gives 3456 in W1100 and 12 in W1102. The largest is therefore 65535 *
    // 10000 + 9999 = 655359999, whose low word 9999 is 0x270F, so B0 reads 15. Faults add up until
    // "fault none", so a new row that arms one should clear it before the next summary. A delay
    // with a reply number is reported as hold and hold_at, leaving delay at 0.
    struct {
        const char* command;
        const char* answer;
    } cases[] = {
        {"get W1092", "ok 600"},
        {"get w1092", "ok 600"},
        {"get B1003", "ok 1"},
        {"get F119", "ok 1"},
        {"get 1F00H", "ok 0"},
        {"set D1100 123456", "ok"},
        {"get D1100", "ok 123456"},
        {"get W1100", "ok 3456"},
        {"get W1102", "ok 12"},
        {"set D0 655359999", "ok"},
        {"get B0", "ok 15"},
        {"set D0 655360000", "error value out of range (0-655359999)"},
        {"set B7 256", "error value out of range (0-255)"},
        {"set W98 65536", "error value out of range (0-65535)"},
        {"set W98 5", "ok"},
        {"get W98", "ok 5"},
        {"set B120.3 1", "ok"},
        {"get B120", "ok 8"},
        {"get B120.3", "ok 1"},
        {"set B120.3 2", "error value must be 0 or 1"},
        {"set B120.8 1", "error value out of range (0-255)"},
        {"set X120.9 0", "ok"},
        {"get B120.8", "ok 0"},
        {"set B7 -1", "error value must be an unsigned number: -1"},
        {"get W65535", "error address out of range (0-65535): W65535"},
        {"get X30", "error bad address X30"},
        {"get B12x", "error bad address B12x"},
        {"get B1.10", "error bad address B1.10"},
        {"fault echo 2", "ok"},
        {"fault delay 15", "ok"},
        {"fault checksum 3", "ok"},
        {"fault silent", "ok"},
        {"fault", "ok silent=1 echo=2 checksum=3 delay=15"},
        {"fault none", "ok"},
        {"fault", "ok silent=0 echo=0 checksum=0 delay=0"},
        {"fault echo", "error fault echo needs a number (0-1000000)"},
        {"fault echo 1 4", "ok"},
        {"fault delay 1100 3", "ok"},
        {"fault", "ok silent=0 echo=1 checksum=0 delay=0 echo_from=4 hold=1100 hold_at=3"},
        {"fault delay 1100 0", "error only fault echo and fault delay take a reply number (1-1000000): 0"},
        {"fault checksum 1 2", "error only fault echo and fault delay take a reply number (1-1000000): 2"},
        {"fault none", "ok"},
        {"fault refuse B1092 2", "ok"},
        {"fault", "ok silent=0 echo=0 checksum=0 delay=0 refuse=B1092x2"},
        {"fault refuse W1092 2", "error fault refuse needs a byte address (B1092): W1092"},
        {"fault refuse B1092", "error fault refuse needs a number of writes (0-1000000): "},
        {"fault none", "ok"},
        {"fault silent 5", "ok"},
        {"fault", "ok silent=0 echo=0 checksum=0 delay=0 silent_from=5"},
        {"fault silent 0", "error fault silent takes a host byte number (1-1000000): 0"},
        {"fault silent 2 3", "error only fault echo and fault delay take a reply number (1-1000000): 3"},
        {"fault none", "ok"},
        {"fault loud 1", "error unknown fault: loud"},
        {"stats", "ok bytes_in=0 bytes_out=0 exchanges=0 faults=0 plugged=1 paused=1"},
        {"run", "ok"},
        {"pause", "ok"},
        {"speed 900", "ok"},
        {"speed -3", "error speed must be 0-65535"},
        {"path", "ok /dev/pts/3"},
        {"unplug", "ok"},
        {"path", "error unplugged"},
        {"replug", "ok /dev/pts/4"},
        {"", "error empty command"},
        {"get", "error unknown command: get"},
        {"reboot", "error unknown command: reboot"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.command), c.answer) << c.command;
    // The rejected "speed -3" must leave the earlier 900 in place, and the last of "run" and
    // "pause" decides the paused state.
    EXPECT_EQ(machine.speedTarget(), 900);
    EXPECT_TRUE(machine.paused());
}

// A set must trigger the same reactions as a write from the host, not just change the memory.
// Setting F137 moves the count 42 from D1100 to D1200 and clears the source. Setting F825 and F102
// with 25 in B2088 counts one blow-off for 25, and F825 is cleared again. The test never advances
// the machine, so the writes alone cause this.
TEST_F(Control, SetActsLikeAHostWrite)
{
    memory.setDword(1100, 42);
    EXPECT_EQ(run("set F137 1"), "ok");
    EXPECT_EQ(memory.dword(1200), 42u);
    EXPECT_EQ(memory.dword(1100), 0u);
    EXPECT_EQ(run("set B2088 25"), "ok");
    EXPECT_EQ(run("set F825 1"), "ok");
    EXPECT_EQ(run("set F102 1"), "ok");
    EXPECT_EQ(machine.qcBlowoffs(25), 1u);
    EXPECT_EQ(run("get F825"), "ok 0");
}

TEST_F(Control, FaultsReachTheProtocolAndStatsCountThem)
{
    run("fault echo 1");
    // The spoiled echo is the normal reply 0x55 with 0x5A flipped in: 0x55 ^ 0x5A = 0x0F. Only one
    // was asked for, so the next reply is right again.
    EXPECT_EQ(protocol.receive(0xFF), 0x0F);
    EXPECT_EQ(protocol.receive(0xFF), 0x55);
    run("fault checksum 2");
    EXPECT_EQ(protocol.faults().wrongChecksumRecord, 2);
    // Only the spoiled echo counts as a fault; the checksum fault is armed but has not struck yet.
    EXPECT_EQ(run("stats"), "ok bytes_in=2 bytes_out=2 exchanges=2 faults=1 plugged=1 paused=1");
}

TEST_F(Control, SilentFromAHostByteIgnoresThatByteAndAllAfter)
{
    // The count starts at 1 with the first host byte, so two bytes are answered and the third is
    // not. From then on the silent flag is set, and even 0xFF gets no reply.
    run("fault silent 3");
    EXPECT_EQ(protocol.receive(0xFF), 0x55);
    EXPECT_EQ(protocol.receive(0x02), 0x55);
    EXPECT_EQ(protocol.receive(0x00), std::nullopt);
    EXPECT_EQ(protocol.receive(0xFF), std::nullopt);
    EXPECT_TRUE(protocol.faults().silent);
}

TEST_F(Control, RefusedWritesAreNotStoredAndEchoedWrong)
{
    // A known old value shows that the refused write left the byte alone.
    memory.setByte(1092, 7);
    run("fault refuse B1092 1");
    // Write mode, then byte 1092 twice: the first write is refused, the second stored.
    for (int b : {0xFF, 0x02})
        protocol.receive(static_cast<std::uint8_t>(b));
    // The address goes high byte first: 0x0444 is 1092. Both address bytes echo correctly, and
    // only the data byte's echo is wrong, 0x7A instead of 0x20.
    EXPECT_EQ(protocol.receive(0x04), 0x04);
    EXPECT_EQ(protocol.receive(0x44), 0x44);
    EXPECT_EQ(protocol.receive(0x20), 0x20 ^ 0x5A);
    EXPECT_EQ(memory.byte(1092), 7);
    // Write mode is still on, so address and data follow without a new 0xFF 0x02. The single
    // refusal is used up, and this write is stored.
    for (int b : {0x04, 0x44, 0x20})
        EXPECT_EQ(protocol.receive(static_cast<std::uint8_t>(b)), b);
    EXPECT_EQ(memory.byte(1092), 0x20);
}

TEST_F(Control, DumpWritesTheWholeMemoryForTheOwnerOnly)
{
    kolven::test::TempFolder folder;
    // The first and last addresses are marked to show that the file covers the full range, with
    // the file offset equal to the address.
    memory.setByte(0, 7);
    memory.setByte(65535, 9);
    const std::string path = folder.file("memory.bin");
    EXPECT_EQ(run("dump " + path), "ok");
    const std::string content = folder.read("memory.bin");
    // This must stop the test on a short file, because the lines below index into the content.
    ASSERT_EQ(content.size(), 65536u);
    EXPECT_EQ(content.front(), 7);
    EXPECT_EQ(content.back(), 9);
    EXPECT_EQ(content[1092], static_cast<char>(memory.byte(1092)));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The folder "none" does not exist, so the file cannot be created. Only the start of the
    // answer is compared.
    EXPECT_EQ(run("dump " + folder.file("none/memory.bin")).rfind("error cannot write ", 0), 0u);
}

TEST_F(Control, ReplugThatFailsSaysWhy)
{
    run("unplug");
    line.failReplug = true;
    EXPECT_EQ(run("replug"), "error no pseudo-terminal");
}

} // namespace
