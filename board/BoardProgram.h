#pragma once

#include <cstdint>

namespace kolven::board {

// The user program that runs on the board behind the line protocol. The protocol
// asks it for what a host read finds, at the moment the read is answered, and tells
// it when the board enters and leaves program-download mode.
class BoardProgram {
public:
    virtual ~BoardProgram() = default;
    // The byte at `address` as a host read finds it now.
    virtual std::uint8_t readByte(std::uint16_t address) = 0;
    // Brings the limit-switch function to this moment before one of its values is read.
    virtual void updateLimitSwitch() = 0;
    // The board enters (true) or leaves (false) program-download mode.
    virtual void setProgramMode(bool on) = 0;
};

} // namespace kolven::board
