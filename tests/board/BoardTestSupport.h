#pragma once

#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "board/MachineModel.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace boardtest {

// Feeds the host bytes of a trace such as ">FF <55 >01 <55" to the board and
// returns the trace the board actually produced for them.
std::string replay(kolven::board::BoardProtocol& board, const std::string& expected);

// Feeds bytes and returns the trace.
std::string feed(kolven::board::BoardProtocol& board, const std::vector<std::uint8_t>& bytes);

// Machine settings without chance misloads or manual blow-offs, at full speed from the first step.
kolven::board::MachineSettings steadyMachine(int cpm = 1150);

// The board with the machine behind it on a fixed host clock, reached through the protocol's bytes.
class RunningBoard {
public:
    explicit RunningBoard(const kolven::board::MachineSettings& settings = steadyMachine());

    // Reads `size` bytes from `address` in read mode, as the host does; `between` runs before each byte after the
    // first.
    std::vector<std::uint8_t> readBytes(std::uint16_t address, int size, const std::function<void()>& between = {});
    std::uint16_t readWord(std::uint16_t address);
    // Writes one byte in write mode, as the host does.
    void writeByte(std::uint16_t address, std::uint8_t value);
    void seconds(double s) { machine.advanceMicroseconds(static_cast<std::int64_t>(s * 1e6)); }

    kolven::board::BoardMemory memory;
    kolven::board::BoardProtocol protocol{memory};
    std::time_t wall = 1049710830;
    kolven::board::MachineModel machine;
};

} // namespace boardtest
