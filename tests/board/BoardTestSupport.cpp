/*
 * Drives a simulated board for tests through its byte protocol, so a test reads and writes as the
 * host would. RunningBoard joins memory, protocol and machine; its helpers send a mode byte pair,
 * then addresses and data, and use the replies.
 */
#include "BoardTestSupport.h"

#include "tests/support/TraceLog.h"

namespace boardtest {

std::string feed(kolven::board::BoardProtocol& board, const std::vector<std::uint8_t>& bytes)
{
    return kolven::test::traceOfBytes(bytes, [&board](std::uint8_t b) { return board.receive(b); });
}

std::string replay(kolven::board::BoardProtocol& board, const std::string& expected)
{
    return kolven::test::replayTrace(expected, [&board](std::uint8_t b) { return board.receive(b); });
}

kolven::board::MachineSettings steadyMachine(int cpm)
{
    kolven::board::MachineSettings s;
    s.misloadsPerCan = 0;
    s.manualBlowoffsPerCan = 0;
    s.rampCpmPerSecond = 1000000;
    s.setSpeedCpm = cpm;
    return s;
}

RunningBoard::RunningBoard(const kolven::board::MachineSettings& settings) : machine(protocol, settings)
{
    // The callback reads `wall` at each call, so a test can move the clock by assigning to it. It
    // captures `this`, so the object must stay where it was built.
    machine.clock().setWallClock([this] { return wall; });
    machine.loadFactoryValues();
}

std::vector<std::uint8_t> RunningBoard::readBytes(std::uint16_t address, int size, const std::function<void()>& between)
{
    protocol.receive(0xFF);
    protocol.receive(0x01);
    std::vector<std::uint8_t> out;
    for (int i = 0; i < size; ++i) {
        if (i > 0 && between)
            between();
        auto a = static_cast<std::uint16_t>(address + i);
        protocol.receive(static_cast<std::uint8_t>(a >> 8));
        // The reply to the low address byte is the data; a silent board reads as 0.
        out.push_back(protocol.receive(static_cast<std::uint8_t>(a & 0xFF)).value_or(0));
    }
    return out;
}

std::uint16_t RunningBoard::readWord(std::uint16_t address)
{
    auto b = readBytes(address, 2);
    // The low byte comes first: 0x58, 0x02 gives 600.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

void RunningBoard::writeByte(std::uint16_t address, std::uint8_t value)
{
    feed(protocol,
         {0xFF, 0x02, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), value});
}

} // namespace boardtest
