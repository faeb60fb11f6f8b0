#include "BoardTestSupport.h"

#include <cstdio>
#include <sstream>

namespace boardtest {

std::string feed(kolven::board::BoardProtocol& board, const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    char token[8];
    for (auto b : bytes) {
        std::snprintf(token, sizeof token, "%s>%02X", out.empty() ? "" : " ", b);
        out += token;
        if (auto reply = board.receive(b)) {
            std::snprintf(token, sizeof token, " <%02X", *reply);
            out += token;
        }
    }
    return out;
}

std::string replay(kolven::board::BoardProtocol& board, const std::string& expected)
{
    std::istringstream in(expected);
    std::vector<std::uint8_t> host;
    std::string token;
    while (in >> token)
        if (token.size() == 3 && token[0] == '>')
            host.push_back(static_cast<std::uint8_t>(std::stoul(token.substr(1), nullptr, 16)));
    return feed(board, host);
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
        out.push_back(protocol.receive(static_cast<std::uint8_t>(a & 0xFF)).value_or(0));
    }
    return out;
}

std::uint16_t RunningBoard::readWord(std::uint16_t address)
{
    auto b = readBytes(address, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

void RunningBoard::writeByte(std::uint16_t address, std::uint8_t value)
{
    feed(protocol,
         {0xFF, 0x02, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address & 0xFF), value});
}

} // namespace boardtest
