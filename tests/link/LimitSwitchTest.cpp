/*
 * The PLS reads of the link run here against a board played by a function, and the tests compare
 * both the returned text and the traced bytes. The fixture joins link, port, board and trace, so
 * one read passes from the link through the port into the board's small state machine and back.
 * That state lives as long as the fixture, which lets a test follow one read with another on the
 * same open link.
 */
#include "tests/support/LinkRig.h"
#include "tests/support/TestNames.h"
#include "tests/support/TestPorts.h"
#include "tests/support/TraceLog.h"

#include <gtest/gtest.h>

#include <map>

using kolven::test::LinkRig;
using kolven::test::ScriptPort;
using kolven::test::TraceLog;

namespace {

// A limit-switch board: 0xFF answered 0x55, a value command acknowledged 0x55,
// then the low and high byte of that value for the next two 0x55 bytes.
class LimitSwitchBoard {
public:
    std::map<std::uint8_t, std::uint16_t> values{{0x18, 360}, {0x28, 12}, {0x48, 0x0168}, {0x58, 250}};
    bool silentAfterCommand = false;

    std::optional<std::uint8_t> operator()(std::uint8_t b)
    {
        // While value bytes are owed, the incoming byte is not looked at: even 0xFF or a command
        // byte would be answered with data.
        if (m_left > 0) {
            if (silentAfterCommand)
                return std::nullopt;
            --m_left;
            // m_left is already counted down here, so 1 means the low byte and 0 the high one: 360
            // = 0x0168 goes out as 68, then 01.
            return static_cast<std::uint8_t>(m_left == 1 ? m_value & 0xFF : m_value >> 8);
        }
        if (b == 0xFF)
            return 0x55;
        if (auto it = values.find(b); it != values.end()) {
            m_value = it->second;
            m_left = 2;
            return 0x55;
        }
        if (b == 0x01)
            return 0x55;
        return 0x00;
    }

private:
    std::uint16_t m_value = 0;
    int m_left = 0;
};

class LimitSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.clock = &bench.clock;
        port.respond = [this](std::uint8_t b) { return board(b); };
        // Opened before the trace is attached, so bytes sent while opening stay out of the
        // expected texts.
        bench.link.OpenRSComm(port);
        trace.attach(bench.link, bench.clock);
    }
    LinkRig bench;
    ScriptPort port;
    LimitSwitchBoard board;
    TraceLog trace;
};

TEST_F(LimitSwitch, PositionIsHighTimes256PlusLow)
{
    EXPECT_EQ(bench.link.PLSPos(), "360");
    EXPECT_EQ(trace.text(), ">FF <55 >48 <55 >55 <68 >55 <01");
}

TEST_F(LimitSwitch, EachValueHasItsCommandByte)
{
    struct Case {
        std::string (RSComm::*read)();
        const char* command;
        const char* value;
    } cases[] = {{&RSComm::PLSScaleFactor, ">18", "360"},
                 {&RSComm::PLSOffset, ">28", "12"},
                 {&RSComm::PLSPos, ">48", "360"},
                 {&RSComm::PLSRpm, ">58", "250"}};
    for (const auto& c : cases) {
        trace.entries.clear();
        EXPECT_EQ((bench.link.*c.read)(), c.value) << c.command;
        ASSERT_GE(trace.entries.size(), 3u);
        // Entries 0 and 1 are the handshake >FF <55, so the command byte is entry 2.
        EXPECT_EQ(trace.entries[2].token, c.command);
    }
}

TEST_F(LimitSwitch, NextRegisterReadPerformsANewHandshake)
{
    bench.link.PLSPos();
    trace.entries.clear();
    bench.link.RSRead("B7");
    // Four tokens of three characters and three blanks make 15; what follows the handshake is not
    // checked.
    EXPECT_EQ(trace.text().substr(0, 15), ">FF <55 >01 <55");
}

TEST_F(LimitSwitch, FaultedLinkGivesMinus9999WithoutTouchingTheLine)
{
    bench.link.CommError = true;
    EXPECT_EQ(bench.link.PLSPos(), "-9999");
    EXPECT_EQ(trace.text(), "");
}

TEST_F(LimitSwitch, MissingValueByteGivesMinus9999)
{
    // The command itself is still acknowledged, so the read fails on the first value byte.
    board.silentAfterCommand = true;
    EXPECT_EQ(bench.link.PLSPos(), "-9999");
    EXPECT_EQ(bench.prompter.prompts.size(), 1u) << "after the time-out dialog";
    EXPECT_TRUE(bench.link.CommError);
}

} // namespace
