#pragma once

#include "base/UniqueFd.h"
#include "board/BoardMemory.h"
#include "board/BoardProtocol.h"
#include "tests/support/BoardProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TextFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kolven::test {

// A board in the test process on a pty of its own that garbles the echo of the
// first `refusals` data bytes written to byte address `address`, as a board whose
// memory refuses a write does. Everything else it answers as the board does.
class RefusingBoard {
public:
    RefusingBoard(std::uint16_t address, int refusals);
    ~RefusingBoard();
    RefusingBoard(const RefusingBoard&) = delete;
    RefusingBoard& operator=(const RefusingBoard&) = delete;

    const std::string& device() const { return m_device; }
    // Garbled echoes still to come.
    int refusalsLeft() const { return m_refusals.load(); }

private:
    void serve();

    board::BoardMemory m_memory;
    board::BoardProtocol m_protocol{m_memory};
    std::atomic<int> m_refusals;
    std::atomic<bool> m_stop{false};
    UniqueFd m_master;
    UniqueFd m_slaveHold;
    std::string m_device;
    std::thread m_thread;
};

} // namespace kolven::test
