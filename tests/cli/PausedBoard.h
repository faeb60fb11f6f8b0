#pragma once

#include "tests/support/BoardProcess.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <vector>

namespace kolven::test {

// kolven-board paused at standstill with W1092 600, B1011 5 and D1100 123456, so
// that its memory moves only by what the host writes; the kolvenctl matrices
// compare that memory whole.
class PausedBoard {
public:
    PausedBoard();

    // Started, paused and its start values set.
    bool ready();
    // The board's whole memory, 64 KiB.
    std::vector<std::uint8_t> memory();
    // How many faults the board has injected so far.
    int injected();

    TempFolder folder;
    BoardProcess process;
};

} // namespace kolven::test
