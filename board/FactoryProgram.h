#pragma once

#include "BoardMemory.h"

#include <cstdint>

namespace kolven::board {

// The K6290's program area, which a program download fills and an upload reads.
constexpr std::uint16_t kProgramAreaStart = 0x4000;
constexpr std::uint32_t kProgramAreaLength = 0x8000;

// Puts the program the simulated board is delivered with into its program area: a
// fixed image of some 11 KiB of code followed by erased bytes (0xFF), whose byte
// sum modulo 256 is `checksum`, the value the board's ident block names.
void loadFactoryProgram(BoardMemory& memory, std::uint8_t checksum);

} // namespace kolven::board
